// Progress rules: level and world unlocking, level and daily results, the daily streak across
// resets, milestones, coins, owned characters, the music of a run and the cloud-sync completion.
#include <climits>
#include <string>
#include <vector>

#include "model/board/board_cell.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "services/root/services_root.h"
#include "tests/save/facade/progress_test_support.h"
#include "tests/support/recording_game_services.h"

namespace quorvel {
namespace {

// Adds a small configuration and a matching catalogue to the progress fixture. Both describe two
// worlds of nine levels, so indexes 0 and 1 for worlds and 0 to 8 for levels are inside, and the
// tests step past these edges deliberately.
class ProgressRulesTest : public testing::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Two worlds of nine levels each; world indexes from 2 on lie beyond the configuration.
        Ref<GameObject> content = GameObject::Create("Content");
        config_ = content->AddComponent<GameConfig>();
        config_->levelsPerWorld = 9;
        config_->worldTable.starsToOpen = {0, 10};
        // Eight rows make one score tier; the tier cases below depend on this number.
        config_->boardGeometry.bandHeight = 8;
        catalog_ = content->AddComponent<ContentCatalog>();
        for (int w = 0; w < 2; ++w) {
            WorldEntry world;
            for (int l = 0; l < 9; ++l)
                world.levels.push_back("w" + std::to_string(w) + "l" + std::to_string(l));
            catalog_->worlds.push_back(world);
        }
        CharacterEntry plain, musical;
        plain.id = 0;
        musical.id = 3;
        musical.character.music = true;
        catalog_->characters = {plain, musical};
        // Build comes last, after the worlds and characters are filled in. Character 0 has no
        // music of its own and character 3 does, which the music test relies on.
        catalog_->Build();
    }

    // The share and the won flag are passed independently, so a test can combine them freely, such
    // as a lost run at 0.99 or a won one at 1.7.
    void Finish(int world, int level, float share, bool won, int collected = 0) {
        progress().RecordLevelResult(world, level, RunStats{share, collected}, won);
    }

    Ref<GameConfig> config_;
    Ref<ContentCatalog> catalog_;
};

TEST_F(ProgressRulesTest, FreshRecordOpensOnlyTheFirstLevel) {
    ProgressFacade& p = progress();
    EXPECT_TRUE(p.IsLevelUnlocked(0, 0));
    EXPECT_FALSE(p.IsLevelUnlocked(0, 1));
    EXPECT_TRUE(p.IsWorldUnlocked(0));
    EXPECT_FALSE(p.IsWorldUnlocked(1));
    // The furthest level is returned as a packed key, so it is compared with Pack(): the world
    // sits in the low half and the level in the high half.
    EXPECT_EQ(p.FurthestUnlockedLevel(), LevelKey(0, 0).Pack());
    EXPECT_EQ(p.CountCompletedLevels(), 0);
}

TEST_F(ProgressRulesTest, WinningALevelOpensTheNextOneAndANearMissDoesNot) {
    ProgressFacade& p = progress();
    // The won flag decides, not the share: 0.99 is kept as the best progress, yet the next level
    // stays closed.
    Finish(0, 0, 0.99f, false);
    EXPECT_FALSE(p.IsLevelUnlocked(0, 1));
    EXPECT_FLOAT_EQ(p.GetLevelBestProgress(0, 0), 0.99f);
    Finish(0, 0, 1.0f, true);
    EXPECT_TRUE(p.IsLevelUnlocked(0, 1));
    EXPECT_FALSE(p.IsLevelUnlocked(0, 2));
    EXPECT_EQ(p.FurthestUnlockedLevel(), LevelKey(0, 1).Pack());
    EXPECT_EQ(p.CountCompletedLevels(), 1);
    EXPECT_TRUE(Flushed().GetLevelRecord(0, 0).completed) << "a result saves";
}

TEST_F(ProgressRulesTest, LastLevelOfAWorldOpensTheNextWorldWithinTheConfiguration) {
    ProgressFacade& p = progress();
    // Index 8 is the last of the nine levels. Winning it opens world 1 although levels 0 to 7 were
    // not played, and the furthest level moves to (1, 0).
    Finish(0, 8, 1.0f, true);
    EXPECT_TRUE(p.IsWorldUnlocked(1));
    EXPECT_TRUE(p.IsLevelUnlocked(1, 0));
    EXPECT_EQ(p.FurthestUnlockedLevel(), LevelKey(1, 0).Pack());

    Finish(1, 8, 1.0f, true);
    EXPECT_FALSE(p.IsWorldUnlocked(2)) << "beyond the configured worlds";
    // Opening all levels affects the level test alone. The world test still goes by the
    // configuration and the marked worlds, so the two answers for world 2 differ.
    p.UnlockAllLevels();
    EXPECT_FALSE(p.IsWorldUnlocked(2)) << "still closed as a world";
    EXPECT_TRUE(p.IsLevelUnlocked(2, 0)) << "but every level is open";
    EXPECT_FALSE(p.IsWorldUnlocked(-1));

    p.UnlockWorld(5);
    EXPECT_TRUE(p.IsWorldUnlocked(5)) << "a marked world is open even beyond the configuration";
    EXPECT_TRUE(p.IsWorldUnlockedMarked(5));
    EXPECT_TRUE(Flushed().GetUnlockedWorlds().contains(5));
}

TEST_F(ProgressRulesTest, LevelResultKeepsBestsAndRecountsPickupsOfTheRunningBoard) {
    // One row: coin pickups at columns 1 and 3, a score pickup at column 2.
    std::shared_ptr<BoardGrid> board = BoardGrid::FromValues({{1, 1, 1, 1}});
    ASSERT_TRUE(board);
    board->GetCell(1, 0)->pickup = std::make_shared<CellPickup>(1);
    board->GetCell(2, 0)->pickup = std::make_shared<CellPickup>(0);
    board->GetCell(3, 0)->pickup = std::make_shared<CellPickup>(1);
    // The lambda holds its own shared pointer, so the board stays alive until the link is cleared
    // further down.
    PlaySceneLink::currentBoard = [board] { return board; };

    ProgressFacade& p = progress();
    p.CollectLevelPickup(0, 3, GridPoint(1, 0));
    Finish(0, 3, 0.6f, false, 4);
    // This reference is kept across the later results of the same level, so each check below reads
    // the live entry without another look-up.
    LevelProgressRecord& r = p.GetLevelRecord(0, 3);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.bestPickups, 0) << "a lost run never raises the best pickups";
    EXPECT_FLOAT_EQ(r.progress, 0.6f);
    EXPECT_FALSE(r.allPickups);

    // With column 3 added, both coin pickups are collected. The score pickup at column 2 is not,
    // and the mark is set all the same.
    p.CollectLevelPickup(0, 3, GridPoint(3, 0));
    Finish(0, 3, 1.0f, true, 2);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.bestPickups, 2);
    EXPECT_TRUE(r.allPickups) << "both coin pickups are collected";

    // The collected count of 9 is higher than the best of 2 but belongs to a lost run, so neither
    // it nor the lower share replaces anything.
    Finish(0, 3, 0.2f, false, 9);
    EXPECT_TRUE(r.completed) << "a completed level stays completed";
    EXPECT_FLOAT_EQ(r.progress, 1.0f);
    EXPECT_EQ(r.bestPickups, 2);

    Finish(0, 4, 1.7f, true);
    EXPECT_FLOAT_EQ(p.GetLevelBestProgress(0, 4), 1.0f) << "progress is a share: never above 1";

    // With the link cleared there is no board to count pickups on: the earlier mark stays and a
    // warning is logged.
    PlaySceneLink::Clear();
    Finish(0, 3, 0.5f, false);
    EXPECT_TRUE(r.allPickups) << "without a board the mark is kept";
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no board"));

    Finish(-1, 0, 1.0f, true);
    // The map is asked directly, because GetLevelRecord would itself add the entry whose absence
    // is being checked.
    EXPECT_FALSE(menuSave_->GetData().GetLevelRecords().contains(LevelKey(-1, 0)));
}

TEST_F(ProgressRulesTest, ScoresReplaceTheBestOfTheirTierOnly) {
    ProgressFacade& p = progress();
    // The second number of a score is the row that picks the tier: with eight rows per tier, row 3
    // gives tier 0, row 9 gives tier 1 and row 30 gives tier 3. The first number is what gets
    // compared with the best.
    struct Case {
        ScoreResult score;
        int tier;
        ScoreResult bestAfter;  // of that tier, or the tier-0 best for tier 3
    };
    // Eight rows per tier: rows 0-7 tier 0, 8-15 tier 1, 24 and up tier 3.
    const std::vector<Case> cases = {
        {{12, 3}, 0, {12, 3}},
        {{10, 5}, 0, {12, 3}},  // lower: the best stays
        {{20, 9}, 1, {20, 9}},
        {{99, 30}, 3, {12, 3}},  // tier 3 has no best
    };
    // The cases build on one another in one record, so their order matters: the tier 3 case
    // expects the tier 0 best left by the first one.
    for (const Case& c : cases) {
        p.RecordLevelScore(0, 0, c.score);
        LevelProgressRecord& r = p.GetLevelRecord(0, 0);
        EXPECT_EQ(r.lastScore, c.score);
        EXPECT_EQ(r.tierBests.find(c.tier == 3 ? 0 : c.tier)->second, c.bestAfter) << c.score.score;
        EXPECT_FALSE(r.tierBests.contains(3));
    }
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(Flushed().GetLevelRecord(0, 0).lastScore, (ScoreResult{99, 30}));
}

TEST_F(ProgressRulesTest, DailyResultCountsOnlyImprovementsIntoTheKeysTotal) {
    ProgressFacade& p = progress();
    p.RecordDailyResult(2, {100, 1}, 40);
    EXPECT_EQ(p.GetScoreTotal(2), 40);
    EXPECT_EQ(p.GetDailyBestTotal(), 40);
    ASSERT_EQ(Flushed().GetDailyChallenge().lastPercent, 40);

    p.RecordDailyResult(2, {90, 1}, 70);
    EXPECT_EQ(p.GetScoreTotal(2), 40) << "a lower score changes nothing";
    EXPECT_EQ(p.GetDailyBestTotal(), 40);

    // The score of 120 beats 100, so the percent is taken over. It falls from 40 to 30, but the
    // distance counts without its sign: 40 + 10 makes a total of 50, while the best total becomes
    // 30.
    p.RecordDailyResult(2, {120, 1}, 30);
    EXPECT_EQ(p.GetScoreTotal(2), 50) << "the distance between the percents is added";
    EXPECT_EQ(p.GetDailyBestTotal(), 30);
    EXPECT_EQ(p.GetDailyLevelRecord().lastScore, (ScoreResult{120, 1}));
    EXPECT_EQ(p.GetDailyLevelRecord().tierBests.find(0)->second, (ScoreResult{120, 1}));
    EXPECT_EQ(Flushed().GetScoreTotal(2).total, 50);
}

TEST_F(ProgressRulesTest, StreakGrowsOncePerDayAndBreaksAfterAMissedDay) {
    ProgressFacade& p = progress();
    // The clock moves first, so that the day check and the stamp stored after it both belong to
    // the new day.
    auto day = [&](int d) {
        clock_->Set(LocalDateTime{2024, 3, d, 12, 0, 0});
        DailyResetTimer::CheckDayChange();
        p.SetDailyResetTime(DailyResetTimer::NowStamp());
    };
    day(10);
    p.RecordDailyCompletion({}, false);
    EXPECT_EQ(p.GetDailyStreak(), 0) << "a lost run does not count";
    p.RecordDailyCompletion({}, true);
    p.RecordDailyCompletion({}, true);
    EXPECT_EQ(p.GetDailyStreak(), 1) << "two wins on one day count once";

    day(11);
    EXPECT_EQ(p.GetDailyStreak(), 1) << "one day later the streak holds";
    p.RecordDailyCompletion({}, true);
    EXPECT_EQ(p.GetDailyStreak(), 2);

    // The last completion was on day 11, so the streak of 2 already reads as 0 before any new run.
    // The next win starts again at 1 instead of continuing to 3.
    day(14);
    EXPECT_EQ(p.GetDailyStreak(), 0) << "days without a completion break it";
    p.RecordDailyCompletion({}, true);
    EXPECT_EQ(p.GetDailyStreak(), 1);
    EXPECT_EQ(Flushed().GetDailyChallenge().streakDays, 1);
}

TEST_F(ProgressRulesTest, DailyResetClearsTheRunButKeepsPlaysAndTotals) {
    ProgressFacade& p = progress();
    p.IncrementDailyPlays();
    p.CollectDailyPickup(GridPoint(5, 2));
    p.SetDailyMarker(3);
    p.RecordDailyResult(1, {50, 0}, 60);
    p.ResetDailyChallenge();
    EXPECT_FALSE(p.IsDailyPickupCollected(GridPoint(5, 2)));
    // Two play counts exist: this one belongs to the run record and is cleared, while the daily
    // challenge has its own, checked at the end, which survives the reset.
    EXPECT_EQ(p.GetDailyLevelRecord().playCount, 0);
    EXPECT_EQ(p.GetDailyLevelRecord().lastScore, kNoScoreResult);
    EXPECT_EQ(p.GetDailyMarker(), 0);
    EXPECT_EQ(p.GetDailyBestTotal(), 0);
    EXPECT_EQ(p.GetScoreTotal(1), 60);
    EXPECT_EQ(p.GetCoins(), 1) << "the collected coin stays";
    // An explicit save, so the check on the flushed record does not depend on whether the reset
    // saves by itself.
    p.Save();
    EXPECT_EQ(Flushed().GetDailyChallenge().playCount, 1) << "the daily play count is kept";
}

TEST_F(ProgressRulesTest, MilestonesAreReachedByWinsAndScannedInOrder) {
    ProgressFacade& p = progress();
    // The scan runs from the first number to the last, both included, and returns the first
    // milestone not reached. With an empty range such as 3 to 2 it returns the start.
    EXPECT_EQ(p.FirstUnreachedMilestone(3, 2), 3);
    EXPECT_EQ(p.FirstUnreachedMilestone(0, 2), 0);
    p.MarkMilestoneReached(0, {}, true);
    p.MarkMilestoneReached(1, {}, false);
    p.MarkMilestoneReached(2, {}, true);
    EXPECT_EQ(p.FirstUnreachedMilestone(0, 2), 1);
    p.MarkMilestoneReached(1, {}, true);
    p.MarkMilestoneReached(1, {}, false);
    EXPECT_TRUE(p.GetMilestone(1).reached) << "a later loss does not take it back";
    // With 0, 1 and 2 all reached the answer is one past the end, 3. At INT_MAX that step would
    // overflow, so the last check expects INT_MAX itself.
    EXPECT_EQ(p.FirstUnreachedMilestone(0, 2), 3);
    EXPECT_TRUE(Flushed().GetMilestone(2).reached);
    p.MarkMilestoneReached(INT_MAX, {}, true);
    EXPECT_EQ(p.FirstUnreachedMilestone(INT_MAX, INT_MAX), INT_MAX) << "no overflow at the top of the range";
}

TEST_F(ProgressRulesTest, CoinsAreSpentWithoutABalanceTestAndNeverWrapAround) {
    ProgressFacade& p = progress();
    int raised = 0;
    // The listener reads the saved record while the event is being raised, which pins the order of
    // save and notification. The expected value is 30 - 50 = -20, and adding coins raises nothing.
    ProgressFacade::CoinsChanged.Add([&] {
        ++raised;
        EXPECT_EQ(Flushed().GetPlayerStats().coins, -20) << "saved before listeners hear of it";
    });
    p.AddCoins(30);
    EXPECT_EQ(raised, 0);
    p.SpendCoins(50);
    EXPECT_EQ(p.GetCoins(), -20);
    EXPECT_EQ(raised, 1);

    // From -20 the first addition gives 2147483627, still in range; the second would pass the
    // limit and stops at INT_MAX.
    p.AddCoins(INT_MAX);
    p.AddCoins(INT_MAX);
    EXPECT_EQ(p.GetCoins(), INT_MAX);
    // Cleared before the next spending, since the listener insists on -20 and also refers to a
    // local variable of this test. INT_MIN has no positive counterpart in an int, so subtracting
    // it must not wrap.
    ProgressFacade::CoinsChanged.Clear();
    p.SpendCoins(INT_MIN);
    EXPECT_EQ(p.GetCoins(), INT_MAX);
}

TEST_F(ProgressRulesTest, NewCharactersAreAddedOnceAndReportedOnce) {
    auto games = std::make_shared<testing::RecordingGameServices>();
    ServicesRoot::Instance()->SetGameServices(games);
    GameObject::Create("Achievements")->AddComponent<AchievementsReporter>();
    ProgressFacade& p = progress();
    EXPECT_TRUE(p.OwnsCharacter(0));
    // Character 0 is owned from the start, so adding it again must not reach the reporter.
    p.AddOwnedCharacter(0);
    EXPECT_TRUE(games->reports.empty());
    EXPECT_FALSE(p.OwnsCharacter(4));
    p.AddOwnedCharacter(4);
    p.AddOwnedCharacter(4);
    EXPECT_TRUE(p.OwnsCharacter(4));
    EXPECT_EQ(p.GetOwnedCharacterIds(), (std::vector<int>{0, 4}));
    // The character thresholds not passed yet, once (character 4 is not in this catalogue).
    EXPECT_EQ(games->reports, (std::vector<std::string>{"progress Characters30 0/30", "progress Characters20 0/20",
                                                        "progress Characters10 0/10", "progress Characters5 0/5"}));
    EXPECT_EQ(Flushed().GetOwnedCharacters().size(), 2u);
}

TEST_F(ProgressRulesTest, MusicFollowsTheCharacterThenTheRunMode) {
    ProgressFacade& p = progress();
    struct Case {
        int character;
        bool runMode;
        int music;
    };
    // Character 3 brings its own music, 22, in both modes. Character 0 gets 21, or 23 in run mode,
    // and the unknown character 77 falls back to 21. Naming Case once lets the type of the whole
    // list be deduced.
    for (Case c : {Case{0, false, 21}, {0, true, 23}, {3, true, 22}, {3, false, 22}, {77, false, 21}}) {
        p.SetSelectedCharacter(c.character);
        PlaySceneLink::isRunMode = [c] { return c.runMode; };
        EXPECT_EQ(p.CurrentMusicId(), c.music) << c.character << " " << c.runMode;
    }
}

TEST_F(ProgressRulesTest, LevelPlaysAreTotalledOverTheCatalogue) {
    ProgressFacade& p = progress();
    p.IncrementLevelPlays(0, 0);
    p.IncrementLevelPlays(1, 8);
    p.IncrementLevelPlays(1, 8);
    p.IncrementLevelPlays(-1, 0);
    p.IncrementLevelPlays(4, 0);  // not in the catalogue
    // One play of (0, 0) and two of (1, 8) make 3. The negative world and world 4 add nothing, as
    // the sum runs over the catalogue's levels.
    EXPECT_EQ(ProgressFacade::TotalLevelPlays(), 3);
}

TEST_F(ProgressRulesTest, CloudSyncCompletionRunsTheDayCheckOnlyOnSuccess) {
    ProgressFacade& p = progress();
    Ref<DailyResetTimer> timer = GameObject::Create("Daily")->AddComponent<DailyResetTimer>();
    // An older day and a marker other than 0 are stored first, so that a day check, if it runs,
    // leaves visible traces.
    p.SetDailyResetTime(Stamp(2024, 3, 8, 9));
    p.SetDailyMarker(2);

    bool seen = false, busyInside = false;
    p.OnCloudSyncDone(false, [&](bool ok) { seen = !ok; });
    EXPECT_TRUE(seen);
    EXPECT_EQ(p.GetDailyResetTime(), Stamp(2024, 3, 8, 9)) << "a failed sync leaves the reset time";
    EXPECT_EQ(p.GetDailyMarker(), 2);
    EXPECT_FALSE(p.IsCloudSyncBusy());

    Ref<ProgressFacade> unbound = GameObject::Create("Stray")->AddComponent<ProgressFacade>();
    bool failed = false;
    // The completion runs inside this call, which is why its results can be checked right after
    // it. The busy state ends after the completion returns, so code in it still sees a sync in
    // progress.
    unbound->SyncWithCloud([&](bool ok) {
        failed = !ok;
        busyInside = unbound->IsCloudSyncBusy();
    });
    EXPECT_TRUE(failed) << "no save manager, no sync";
    EXPECT_TRUE(busyInside) << "busy until the completion has run";
    EXPECT_FALSE(unbound->IsCloudSyncBusy());

    // A missing completion is allowed. Success leads to the day check, which clears the marker,
    // raises the new-day flag and stores the current time as the reset time, also in the saved
    // record.
    p.OnCloudSyncDone(true, nullptr);
    EXPECT_EQ(p.GetDailyMarker(), 0) << "the adopted record's older day is reset";
    EXPECT_TRUE(p.GetNewDayFlag());
    EXPECT_EQ(p.GetDailyResetTime(), DailyResetTimer::NowStamp());
    EXPECT_EQ(Flushed().GetDailyChallenge().resetTime, DailyResetTimer::NowStamp());
}

}  // namespace
}  // namespace quorvel
