// What a save hands the writer: the save copy of the record with its level records shared, not
// copied. A level record goes into a copy once, as an immutable record, and every later copy that
// finds it unchanged points at the same one, so a save costs the main thread the records that changed
// and a writer pass serialises only those.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "save/record/game_data.h"

namespace quorvel {

// One level record as the copies share it.
class SharedLevelRecord {
  public:
    SharedLevelRecord(LevelKey key, const LevelProgressRecord& record) : key_(key), record_(record) {}

    LevelKey key() const { return key_; }
    const LevelProgressRecord& record() const { return record_; }
    // The record's entry in the level map's text, made on first use. Only writer passes ask for it,
    // and they run one at a time.
    const std::string& EntryText() const;

  private:
    const LevelKey key_;
    const LevelProgressRecord record_;
    mutable std::string entryText_;
};

// The level records of one copy, in the live map's order.
using SharedLevelRecords = std::vector<std::shared_ptr<const SharedLevelRecord>>;

struct SaveSnapshot {
    // The save copy of every member; its level map is empty.
    GameData rest;
    // Never null: an unchanged set of level records is the previous copy's, not a new list.
    std::shared_ptr<const SharedLevelRecords> levels;
};

// The level records of `live` with every one equal to its place in `previous` shared; `previous`
// itself when all are (none: an empty list).
std::shared_ptr<const SharedLevelRecords> ShareLevelRecords(
    const LevelRecordMap* live, const std::shared_ptr<const SharedLevelRecords>& previous);

// The text the serializer writes for the whole record the snapshot stands for.
std::string SerializeSnapshot(const SaveSnapshot& snapshot, std::vector<std::string>* warnings = nullptr);

}  // namespace quorvel
