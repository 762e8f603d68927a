// DailyResetTimer: whole days from the stored day's reset moment to now, and the day check that
// resets the daily run, raises the new-day flag and saves.
#include "ui/menu/daily_reset_timer.h"

#include <algorithm>
#include <vector>

#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "tests/save/facade/progress_test_support.h"

namespace quorvel {
namespace {

using DailyResetTimerTest = testing::ProgressTest;

// The stamp is first moved to the reset hour of its own calendar day, and the time from there to
// now is then cut to whole days. The cut goes toward zero: half a day ahead gives 0 and a day and
// a half ahead gives -1, where rounding down would give -1 and -2.
TEST_F(DailyResetTimerTest, DaysCountFromTheStoredDaysResetMomentTruncatedTowardZero) {
    struct Case {
        LocalDateTime now;
        // Only the date of the stamp decides the count, because its time of day is replaced by
        // resetHour.
        std::int64_t stamp;
        int resetHour;
        int days;
    };
    // The first row counts from 9 March 00:00 to 10 March 00:01, so it gives 1 although the stamp
    // is two minutes old. The leap row runs from 28 February 00:00 to 1 March 12:00, two and a
    // half days, so 2. With the hour at 5 the last two rows start at 9 March 05:00: 04:00 the next
    // day is 23 hours later and gives 0, 05:00 is 24 hours later and gives 1.
    const std::vector<Case> cases = {
        {{2024, 3, 10, 0, 1}, Stamp(2024, 3, 9, 23, 59), 0, 1},  // seen just before midnight
        {{2024, 3, 10, 23, 59}, Stamp(2024, 3, 10, 0, 0), 0, 0},
        {{2024, 3, 1, 12, 0}, Stamp(2024, 2, 28, 18, 0), 0, 2},  // across a leap day
        {{2024, 3, 10, 12, 0}, Stamp(2024, 3, 11, 6, 0), 0, 0},  // less than a day ahead
        {{2024, 3, 10, 12, 0}, Stamp(2024, 3, 12, 6, 0), 0, -1},
        {{2024, 3, 10, 4, 0}, Stamp(2024, 3, 9, 6, 0), 5, 0},  // the day begins at 5
        {{2024, 3, 10, 5, 0}, Stamp(2024, 3, 9, 6, 0), 5, 1},
    };
    for (const Case& c : cases) {
        clock_->Set(c.now);
        // The hour is a static member, so it has to be set again for each row or the previous
        // row's value would carry over.
        DailyResetTimer::resetHour = c.resetHour;
        EXPECT_EQ(DailyResetTimer::DaysSinceReset(c.stamp), c.days)
            << c.now.day << " " << c.now.hour << ":" << c.now.minute << " hour " << c.resetHour;
    }
}

TEST_F(DailyResetTimerTest, ZeroOrDamagedStampsCountAsLongAgoAndTheSwitchForcesOneDay) {
    // 700000 is a loose floor: counted from the first day of year one, 10 March 2024 is day
    // 738954.
    EXPECT_GT(DailyResetTimer::DaysSinceReset(0), 700000);
    const std::int64_t damaged = static_cast<std::int64_t>(~0ull);  // kind 3 is no date-time
    EXPECT_GT(DailyResetTimer::DaysSinceReset(damaged), 700000);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "does not read"));
    DailyResetTimer::resetHour = 99;  // a broken hour is kept within the day: 23:00 here
    // The stamp of 9 March is measured from 23:00 on the 9th, which is less than 24 hours from
    // now; the stamp of 8 March starts a day earlier and so reaches 1.
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(Stamp(2024, 3, 9)), 0);
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(Stamp(2024, 3, 8)), 1);
    DailyResetTimer::forceNewDay = true;
    // A stamp of the present moment would count as 0, so the 1 can only come from the switch.
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(DailyResetTimer::NowStamp()), 1);
}

TEST_F(DailyResetTimerTest, DayCheckResetsTheDailyRunOnlyOnANewDay) {
    ProgressFacade& p = progress();
    p.SetDailyMarker(2);
    p.CollectDailyPickup(GridPoint(5, 2));
    // The stamp is of the clock's own day, so the marker and the pickup set above must survive the
    // first check.
    p.SetDailyResetTime(Stamp(2024, 3, 10, 8));
    DailyResetTimer::CheckDayChange();
    EXPECT_EQ(p.GetDailyMarker(), 2) << "the same day changes nothing";
    EXPECT_TRUE(p.IsDailyPickupCollected(GridPoint(5, 2)));
    EXPECT_FALSE(p.GetNewDayFlag());

    // Only 16 hours and 5 minutes have passed since the 8:00 stamp, but counted from midnight of
    // 10 March it is a day and 5 minutes, so the check sees a new day.
    clock_->Set(LocalDateTime{2024, 3, 11, 0, 5, 0});
    DailyResetTimer::CheckDayChange();
    EXPECT_EQ(p.GetDailyMarker(), 0);
    EXPECT_FALSE(p.IsDailyPickupCollected(GridPoint(5, 2))) << "a new day starts a new daily run";
    EXPECT_TRUE(p.GetNewDayFlag());
    // The getters above answer from memory; this record shows that the check also wrote the reset
    // and the flag out.
    GameData disk = Flushed();
    EXPECT_TRUE(disk.GetPlayerStats().newDay) << "the day check saves";
    EXPECT_EQ(disk.GetDailyChallenge().dailyMarker, 0);
}

// The check has to log its warning and return, since without a facade there is no stored day to
// compare and no run to reset.
TEST_F(DailyResetTimerTest, WithoutAFacadeTheDayCheckIsSkipped) {
    ProgressFacade::SetInstance(nullptr);
    DestroyImmediate(Ref<Object>(menu_));
    DailyResetTimer::CheckDayChange();
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no progress facade"));
}

// Two states are kept apart here: the instance handle follows the timer's scene, while timerFound
// stays true once a timer has been found.
TEST_F(DailyResetTimerTest, ATimerFoundOnceStillCountsForTheDayCheckAfterItsScene) {
    EXPECT_TRUE(DailyResetTimer::Instance().IsNull());
    EXPECT_FALSE(DailyReset::timerFound);
    Ref<DailyResetTimer> timer = GameObject::Create("Daily")->AddComponent<DailyResetTimer>();
    EXPECT_EQ(DailyResetTimer::Instance(), timer);
    SceneManager::LoadScene(Scenes::kPlay);
    Engine::RunFrame();
    // The handle lets go with the scene; the day check after a cloud sync still runs.
    EXPECT_TRUE(DailyResetTimer::Instance().IsNull());
    EXPECT_TRUE(DailyReset::timerFound);
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    ASSERT_FALSE(facade.IsNull()) << "the first facade stays the process's, also once its scene is gone";
    facade->SetDailyResetTime(Stamp(2024, 3, 8, 9));
    facade->OnCloudSyncDone(true, nullptr);
    EXPECT_TRUE(facade->GetNewDayFlag());
}

// The number changes at local midnight and ignores the time of day: 23:59:59 on 10 March 2024 is
// still 738954, and the next second is 738955.
TEST_F(DailyResetTimerTest, TheDayNumberCountsLocalCalendarDaysFromTheFirstDayOfYearOne) {
    struct Case {
        LocalDateTime now;
        int day;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 0, 0}, 0},
        {{1, 1, 1, 23, 59}, 0},
        {{1, 1, 2, 0, 0}, 1},
        {{2024, 3, 10, 0, 0}, 738954},
        {{2024, 3, 10, 23, 59, 59}, 738954},
        {{2024, 3, 11, 0, 0}, 738955},
    };
    for (const Case& c : cases) {
        clock_->Set(c.now);
        EXPECT_EQ(DailyResetTimer::DayNumber(), c.day) << c.now.year << "-" << c.now.month << "-" << c.now.day;
    }
    // The zone only says where the calendar day is: a clock an hour off UTC changes nothing.
    clock_->Set(testing::AtOffset(2024, 3, 10, 0, 30, 60));
    // On a clock an hour ahead of UTC, 00:30 on 10 March is still 23:30 on 9 March in UTC, so
    // counting by UTC would give 738953.
    EXPECT_EQ(DailyResetTimer::DayNumber(), 738954);
}

// The day number is the seed of the draw, so two calls on one date must agree in seed, length and
// weights, while another date may pick another entry.
TEST_F(DailyResetTimerTest, TodaysRunIsTheSameAllDayAndComesFromTheConfigurationsTables) {
    Ref<GameConfig> config = GameObject::Create("Config")->AddComponent<GameConfig>();
    config->dailyPickupMaximum = {10, 15, 20};
    config->dailyRunTables.difficulty1 = {{1, 0, 0, 50}, {1, 0.5f, 0, 55}};
    config->dailyRunTables.difficulty2 = {{0, 1, 0, 80}, {0, 1, 0.5f, 85}};
    config->dailyRunTables.difficulty3 = {{0, 0, 1, 110}};
    for (int difficulty : {0, 1, 2, 3}) {
        progress().SetDailyMarker(difficulty);
        clock_->Set(LocalDateTime{2024, 3, 10, 0, 1, 0});
        const RunParams morning = DailyResetTimer::GetTodaysRun();
        clock_->Set(LocalDateTime{2024, 3, 10, 23, 58, 0});
        const RunParams evening = DailyResetTimer::GetTodaysRun();
        EXPECT_EQ(morning.seed, 738954);
        EXPECT_EQ(evening.seed, morning.seed);
        EXPECT_EQ(evening.targetLength, morning.targetLength);
        EXPECT_EQ(evening.weightB, morning.weightB);
        EXPECT_EQ(morning.difficulty, difficulty);
        // The maximum is looked up by difficulty minus one: 5 + 5 * 2 = 15 is the second value set
        // above. Difficulty 0 has no entry and gets 0.
        EXPECT_EQ(morning.pickupMaximum, difficulty == 0 ? 0 : 5 + 5 * difficulty);
        const std::vector<DailyRunEntry>& table = config->dailyRunTables.For(difficulty);
        bool fromTable = false;
        for (const DailyRunEntry& e : table)
            fromTable = fromTable || (e.targetLength == morning.targetLength && e.weightC == morning.weightC);
        EXPECT_TRUE(fromTable) << "difficulty " << difficulty << " (0 draws from the first table)";
    }
    // Over a few days both entries of a two-entry table come up.
    progress().SetDailyMarker(1);
    // The dates are fixed and the seed comes from the date, so these eight draws are the same in
    // each run of the test.
    std::vector<int> lengths;
    for (int day = 1; day <= 8; ++day) {
        clock_->Set(LocalDateTime{2024, 4, day, 12, 0, 0});
        lengths.push_back(DailyResetTimer::GetTodaysRun().targetLength);
    }
    EXPECT_NE(std::count(lengths.begin(), lengths.end(), 50), 0);
    EXPECT_NE(std::count(lengths.begin(), lengths.end(), 55), 0);
}

// One stored stamp is carried through three timers, so each step depends on what the step before
// it left in the facade.
TEST_F(DailyResetTimerTest, TheTimersStartResetsOnceAfterMidnightAndAClockSetBackChangesNothing) {
    ProgressFacade& p = progress();
    p.SetDailyMarker(3);
    clock_->Set(LocalDateTime{2024, 3, 9, 23, 59, 0});
    p.SetDailyResetTime(DailyResetTimer::NowStamp());
    clock_->Set(LocalDateTime{2024, 3, 10, 0, 1, 0});
    GameObject::Create("Timer")->AddComponent<DailyResetTimer>();
    Engine::RunFrame();
    EXPECT_EQ(p.GetDailyMarker(), 0) << "a new day resets";
    EXPECT_TRUE(p.GetNewDayFlag());

    p.SetDailyMarker(2);
    // The marker and the flag are set by hand so that a second reset would show. Had the first
    // reset left the stamp on 9 March, 22:00 on the 10th would count as a day again and clear the
    // 2.
    p.SetNewDayFlag(false);
    clock_->Set(LocalDateTime{2024, 3, 10, 22, 0, 0});
    GameObject::Create("Later timer")->AddComponent<DailyResetTimer>();
    Engine::RunFrame();
    EXPECT_EQ(p.GetDailyMarker(), 2) << "later the same day nothing changes";

    // From midnight of 10 March back to 9:00 on the 8th is minus 39 hours, which counts as -1, and
    // only a positive count starts a new day.
    clock_->Set(LocalDateTime{2024, 3, 8, 9, 0, 0});
    GameObject::Create("Early timer")->AddComponent<DailyResetTimer>();
    Engine::RunFrame();
    EXPECT_EQ(p.GetDailyMarker(), 2) << "a clock set back changes nothing";
    EXPECT_FALSE(p.GetNewDayFlag());
}

// The count is the local wall-clock time left in the day. Exactly at midnight it shows the full
// 24:00:00 rather than zero.
TEST_F(DailyResetTimerTest, TheCountdownCountsToTheNextLocalMidnight) {
    struct Case {
        LocalDateTime now;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{2024, 3, 10, 23, 59, 30}, "00:00:30"},
        {{2024, 3, 10, 0, 0, 0}, "24:00:00"},
        {{2024, 3, 10, 12, 34, 56}, "11:25:04"},
        {{2024, 3, 31, 1, 30, 0}, "22:30:00"},  // a daylight-saving day still ends at midnight
    };
    for (const Case& c : cases) {
        clock_->Set(c.now);
        // Only the digits are searched for, so other words around them in the text do not matter.
        EXPECT_NE(DailyResetTimer::CountdownText().find(c.text), std::string::npos)
            << DailyResetTimer::CountdownText();
    }
}

}  // namespace
}  // namespace quorvel
