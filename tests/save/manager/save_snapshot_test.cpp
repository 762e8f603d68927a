// Level records shared between save copies: a record is shared only while it is unchanged, and every
// copy holds exactly the live records in the live order, whatever happened to the map in between.
#include "save/manager/save_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/save/record/record_test_support.h"

namespace quorvel {
namespace {

class SaveSnapshotTest : public testing::RecordTest {};

LevelRecordMap SomeLevels() {
    GameData data = testing::PopulatedRecord();
    for (int l = 0; l < 6; ++l) {
        LevelProgressRecord& r = data.GetLevelRecord(2, l);
        r.playCount = l + 1;
        r.tierBests.insert_or_assign(l, ScoreResult(10 * l, l));
    }
    return std::move(*data.levelRecords);
}

void ExpectHoldsTheLiveRecords(const SharedLevelRecords& shared, const LevelRecordMap& live) {
    ASSERT_EQ(shared.size(), live.size());
    std::size_t i = 0;
    for (const auto& [key, record] : live) {
        EXPECT_EQ(shared[i]->key(), key) << i;
        EXPECT_EQ(shared[i]->record(), record) << i;
        ++i;
    }
}

TEST_F(SaveSnapshotTest, OnlyChangedRecordsAreCopiedAndTheCopyHoldsTheLiveMap) {
    struct Case {
        const char* name;
        std::function<void(LevelRecordMap&)> change;
        std::vector<LevelKey> copied;
    };
    const Case cases[] = {
        {"nothing", [](LevelRecordMap&) {}, {}},
        {"a tier result deep inside",
         [](LevelRecordMap& m) {
             m.find(LevelKey(2, 3))->second.tierBests.insert_or_assign(3, ScoreResult(31, 3));
         },
         {LevelKey(2, 3)}},
        {"a pickup collected",
         [](LevelRecordMap& m) { m.find(LevelKey(1, 4))->second.collectedPickups.insert(GridPoint(9, 9)); },
         {LevelKey(1, 4)}},
        {"a progress value",
         [](LevelRecordMap& m) { m.find(LevelKey(2, 5))->second.bestProgress = 0.5f; },
         {LevelKey(2, 5)}},
        {"a record added", [](LevelRecordMap& m) { m[LevelKey(7, 0)].playCount = 1; }, {LevelKey(7, 0)}},
        // Records behind a removed one move up a place: they are copied, which costs time, never data.
        {"a record removed from the middle",
         [](LevelRecordMap& m) { m.erase(LevelKey(2, 1)); },
         {LevelKey(2, 2), LevelKey(2, 3), LevelKey(2, 4), LevelKey(2, 5)}},
        {"the last record removed", [](LevelRecordMap& m) { m.erase(LevelKey(2, 5)); }, {}},
        {"all removed", [](LevelRecordMap& m) { m.clear(); }, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRecordMap live = SomeLevels();
        const auto previous = ShareLevelRecords(&live, nullptr);
        ExpectHoldsTheLiveRecords(*previous, live);
        c.change(live);
        const auto next = ShareLevelRecords(&live, previous);
        ExpectHoldsTheLiveRecords(*next, live);
        if (std::string(c.name) == "nothing") EXPECT_EQ(next, previous) << "an unchanged map is no new list";
        for (const auto& entry : *next) {
            const LevelKey key = entry->key();
            const bool shared = std::find(previous->begin(), previous->end(), entry) != previous->end();
            EXPECT_EQ(shared, std::find(c.copied.begin(), c.copied.end(), key) == c.copied.end())
                << key.world << "," << key.level;
        }
        // The records of the earlier copy are immutable: the writer may still be writing them.
        ExpectHoldsTheLiveRecords(*previous, SomeLevels());
    }
}

// The snapshot's text is put together member by member from texts its level records keep; it must be
// the serializer's text of the whole record to the byte, bad text mended the same way included.
TEST_F(SaveSnapshotTest, ASnapshotWritesTheTextOfTheWholeRecord) {
    struct Case {
        const char* name;
        std::function<void(GameData&)> shape;
        bool warned;
    };
    const Case cases[] = {
        {"populated", [](GameData& d) { d.GetLevelRecord(4, 4).collectedPickups.insert(GridPoint(1, 2)); },
         false},
        {"no level map", [](GameData& d) { d.levelRecords.reset(); }, false},
        {"an empty level map", [](GameData& d) { d.levelRecords->clear(); }, false},
        {"a text that is not UTF-8", [](GameData& d) { d.GetSettings().languageCode = "bad \xFF\xC3"; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData live = testing::PopulatedRecord();
        c.shape(live);
        const bool hadLevels = live.levelRecords.has_value();
        SaveSnapshot snapshot{GameData(live, nullptr, GameData::LevelRecordsCopy::Empty),
                              ShareLevelRecords(hadLevels ? &*live.levelRecords : nullptr, nullptr)};
        EXPECT_EQ(live.levelRecords.has_value(), hadLevels) << "copying adds no level map to the source";
        std::vector<std::string> warnings, fullWarnings;
        const std::string full = SerializeCompact(GameData(live, nullptr), &fullWarnings);
        EXPECT_EQ(SerializeSnapshot(snapshot, &warnings), full);
        EXPECT_EQ(!warnings.empty(), c.warned);
        EXPECT_EQ(SerializeSnapshot(snapshot), full) << "the kept entry texts write the same again";
    }
}

}  // namespace
}  // namespace quorvel
