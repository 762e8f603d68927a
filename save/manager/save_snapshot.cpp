// Sharing unchanged level records between save copies, and the text of a copy that shares them.
#include "save/manager/save_snapshot.h"

#include "platform/serializer/serializer.h"

namespace quorvel {

const std::string& SharedLevelRecord::EntryText() const {
    if (entryText_.empty()) {
        // As the serializer writes one entry of a map: {"key":…,"value":…}. A level record holds no
        // text, so dumping it cannot fail on bad UTF-8.
        serializer_detail::Context context(nullptr);
        JsonTree entry = JsonTree::object();
        entry["key"] = JsonWriter::Value(key_, context);
        entry["value"] = JsonWriter::Value(record_, context);
        entryText_ = entry.dump();
    }
    return entryText_;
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
        if (previous)
            fresh->assign(previous->begin(), previous->begin() + static_cast<std::ptrdiff_t>(sharedPrefix));
    };
    std::size_t i = 0;
    if (live) {
        for (const auto& [key, record] : *live) {
            // The record's own equality, so a member added to it later is compared too.
            const bool same = i < known && (*previous)[i]->key() == key && (*previous)[i]->record() == record;
            if (!same && !fresh) startFresh(i);
            if (fresh)
                fresh->push_back(same ? (*previous)[i]
                                      : std::make_shared<const SharedLevelRecord>(key, record));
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
    // Member by member as the compact dump of the whole record would write them, with the level map's
    // entries from the texts its records keep: only records new to this copy are serialised.
    const JsonTree tree = ToJson(snapshot.rest, warnings);
    std::string text;
    text.reserve(4096 + snapshot.levels->size() * 160);
    text += '{';
    bool first = true;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (!first) text += ',';
        first = false;
        text += JsonTree(it.key()).dump();
        text += ':';
        if (it.key() == "levelRecords") {
            text += '[';
            for (std::size_t i = 0; i < snapshot.levels->size(); ++i) {
                if (i > 0) text += ',';
                text += (*snapshot.levels)[i]->EntryText();
            }
            text += ']';
        } else {
            text += DumpCompact(it.value(), warnings);
        }
    }
    text += '}';
    return text;
}

}  // namespace quorvel
