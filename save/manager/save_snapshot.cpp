// Sharing unchanged level records between save copies, and the text of a copy that shares them.
#include "save/manager/save_snapshot.h"

#include "platform/serializer/serializer.h"

namespace quorvel {

bool SameLevelRecord(const LevelProgressRecord& a, const LevelProgressRecord& b) {
    // The record's own equality, so a member added later is compared too.
    return a == b;
}

std::shared_ptr<const SharedLevelRecords> ShareLevelRecords(
    const LevelRecordMap* live, const std::shared_ptr<const SharedLevelRecords>& previous) {
    const std::size_t count = live ? live->size() : 0;
    const std::size_t known = previous ? previous->size() : 0;
    // Made at the first record that cannot be shared; until then the previous list still fits.
    std::shared_ptr<SharedLevelRecords> fresh;
    auto startFresh = [&](std::size_t sharedPrefix) {
        fresh = std::make_shared<SharedLevelRecords>();
        fresh->reserve(count);
        for (std::size_t j = 0; j < sharedPrefix; ++j)
            fresh->try_emplace((*previous)[j].first, (*previous)[j].second);
    };
    std::size_t i = 0;
    if (live) {
        for (const auto& [key, record] : *live) {
            const bool same =
                i < known && (*previous)[i].first == key && SameLevelRecord(*(*previous)[i].second, record);
            if (!same && !fresh) startFresh(i);
            if (fresh)
                fresh->try_emplace(
                    key, same ? (*previous)[i].second : std::make_shared<const LevelProgressRecord>(record));
            ++i;
        }
    }
    if (fresh) return fresh;
    if (previous && count == known) return previous;
    // Every live record matched, but the list was longer (records were removed from its end).
    startFresh(count);
    return fresh;
}

std::string SerializeSnapshot(const SaveSnapshot& snapshot, std::vector<std::string>* warnings) {
    JsonTree tree = ToJson(snapshot.rest, warnings);
    // The copy's empty level map holds the member's place in the text; the shared records fill it.
    serializer_detail::Context context(warnings);
    {
        serializer_detail::PathScope scope(context, "levelRecords");
        tree["levelRecords"] = JsonWriter::Value(*snapshot.levels, context);
    }
    return DumpCompact(tree, warnings);
}

}  // namespace quorvel
