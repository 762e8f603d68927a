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
        EXPECT_EQ(shared[i].first, key) << i;
        EXPECT_EQ(*shared[i].second, record) << i;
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
        for (const auto& [key, record] : *next) {
            const SharedLevelRecord* before = nullptr;
            for (const auto& [oldKey, oldRecord] : *previous)
                if (oldKey == key) before = &oldRecord;
            const bool shared = before && *before == record;
            EXPECT_EQ(shared, std::find(c.copied.begin(), c.copied.end(), key) == c.copied.end())
                << key.world << "," << key.level;
        }
        // The records of the earlier copy are immutable: the writer may still be writing them.
        ExpectHoldsTheLiveRecords(*previous, SomeLevels());
    }
}

TEST_F(SaveSnapshotTest, ASnapshotWritesTheTextOfTheWholeRecord) {
    GameData live = testing::PopulatedRecord();
    live.GetLevelRecord(4, 4).collectedPickups.insert(GridPoint(1, 2));
    SaveSnapshot snapshot{GameData(live, nullptr, GameData::LevelRecordsCopy::Empty),
                          ShareLevelRecords(&*live.levelRecords, nullptr)};
    EXPECT_EQ(SerializeSnapshot(snapshot), SerializeCompact(GameData(live, nullptr)));

    GameData noLevels = testing::PopulatedRecord();
    noLevels.levelRecords.reset();
    SaveSnapshot empty{GameData(noLevels, nullptr, GameData::LevelRecordsCopy::Empty),
                       ShareLevelRecords(nullptr, nullptr)};
    EXPECT_EQ(SerializeSnapshot(empty), SerializeCompact(GameData(noLevels, nullptr)));
    EXPECT_FALSE(noLevels.levelRecords.has_value()) << "copying adds no level map to the source";
}

}  // namespace
}  // namespace quorvel
