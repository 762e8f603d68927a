// What a save hands the writer: the save copy of the record with its level records shared, not
// copied. A level record goes into a copy once, as an immutable record, and every later copy that
// finds it unchanged points at the same one, so a save costs the main thread the records that changed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "save/record/game_data.h"

namespace quorvel {

using SharedLevelRecord = std::shared_ptr<const LevelProgressRecord>;

// The level records of one copy, in the live map's order. Shaped as a map for the serializer, so it
// writes exactly what the live map would write.
class SharedLevelRecords {
  public:
    using key_type = LevelKey;
    using mapped_type = SharedLevelRecord;
    using value_type = std::pair<LevelKey, SharedLevelRecord>;
    using const_iterator = std::vector<value_type>::const_iterator;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    const value_type& operator[](std::size_t i) const { return entries_[i]; }

    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear() { entries_.clear(); }
    // Appends; keys come from a map, so they are already unique.
    std::pair<const_iterator, bool> try_emplace(const LevelKey& key, SharedLevelRecord record) {
        entries_.emplace_back(key, std::move(record));
        return {std::prev(entries_.end()), true};
    }

  private:
    std::vector<value_type> entries_;
};

struct SaveSnapshot {
    // The save copy of every member; its level map is empty.
    GameData rest;
    // Never null: an unchanged set of level records is the previous copy's, not a new list.
    std::shared_ptr<const SharedLevelRecords> levels;
};

// True only when the two records are equal with their pickups and tier results in the same order;
// false may still mean equal (the order differs), which only costs a copy.
bool SameLevelRecord(const LevelProgressRecord& a, const LevelProgressRecord& b);

// The level records of `live` with every one equal to its place in `previous` shared; `previous`
// itself when all are (none: an empty list).
std::shared_ptr<const SharedLevelRecords> ShareLevelRecords(
    const LevelRecordMap* live, const std::shared_ptr<const SharedLevelRecords>& previous);

// The text the serializer writes for the whole record the snapshot stands for.
std::string SerializeSnapshot(const SaveSnapshot& snapshot, std::vector<std::string>* warnings = nullptr);

}  // namespace quorvel
