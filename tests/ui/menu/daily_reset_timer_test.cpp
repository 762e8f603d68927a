// DailyResetTimer: whole days from the stored day's reset moment to now, and the day check that
// resets the daily run, raises the new-day flag and saves.
#include "ui/menu/daily_reset_timer.h"

#include <vector>

#include "tests/save/facade/progress_test_support.h"

namespace quorvel {
namespace {

using DailyResetTimerTest = testing::ProgressTest;

TEST_F(DailyResetTimerTest, DaysCountFromTheStoredDaysResetMomentTruncatedTowardZero) {
    struct Case {
        LocalDateTime now;
        std::int64_t stamp;
        int resetHour;
        int days;
    };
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
        DailyResetTimer::resetHour = c.resetHour;
        EXPECT_EQ(DailyResetTimer::DaysSinceReset(c.stamp), c.days)
            << c.now.day << " " << c.now.hour << ":" << c.now.minute << " hour " << c.resetHour;
    }
}

TEST_F(DailyResetTimerTest, ZeroOrDamagedStampsCountAsLongAgoAndTheSwitchForcesOneDay) {
    EXPECT_GT(DailyResetTimer::DaysSinceReset(0), 700000);
    const std::int64_t damaged = static_cast<std::int64_t>(~0ull);  // kind 3 is no date-time
    EXPECT_GT(DailyResetTimer::DaysSinceReset(damaged), 700000);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "does not read"));
    DailyResetTimer::resetHour = 99;  // a broken hour is kept within the day: 23:00 here
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(Stamp(2024, 3, 9)), 0);
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(Stamp(2024, 3, 8)), 1);
    DailyResetTimer::forceNewDay = true;
    EXPECT_EQ(DailyResetTimer::DaysSinceReset(DailyResetTimer::NowStamp()), 1);
}

TEST_F(DailyResetTimerTest, DayCheckResetsTheDailyRunOnlyOnANewDay) {
    ProgressFacade& p = progress();
    p.SetDailyMarker(2);
    p.CollectDailyPickup(GridPoint(5, 2));
    p.SetDailyResetTime(Stamp(2024, 3, 10, 8));
    DailyResetTimer::CheckDayChange();
    EXPECT_EQ(p.GetDailyMarker(), 2) << "the same day changes nothing";
    EXPECT_TRUE(p.IsDailyPickupCollected(GridPoint(5, 2)));
    EXPECT_FALSE(p.GetNewDayFlag());

    clock_->Set(LocalDateTime{2024, 3, 11, 0, 5, 0});
    DailyResetTimer::CheckDayChange();
    EXPECT_EQ(p.GetDailyMarker(), 0);
    EXPECT_FALSE(p.IsDailyPickupCollected(GridPoint(5, 2))) << "a new day starts a new daily run";
    EXPECT_TRUE(p.GetNewDayFlag());
    GameData disk = Flushed();
    EXPECT_TRUE(disk.GetPlayerStats().newDay) << "the day check saves";
    EXPECT_EQ(disk.GetDailyChallenge().dailyMarker, 0);
}

TEST_F(DailyResetTimerTest, WithoutAFacadeTheDayCheckIsSkipped) {
    ProgressFacade::SetInstance(nullptr);
    DestroyImmediate(Ref<Object>(menu_));
    DailyResetTimer::CheckDayChange();
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no progress facade"));
}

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
    ASSERT_TRUE(static_cast<bool>(facade));
    facade->SetDailyResetTime(Stamp(2024, 3, 8, 9));
    facade->OnCloudSyncDone(true, nullptr);
    EXPECT_TRUE(facade->GetNewDayFlag());
}

}  // namespace
}  // namespace quorvel
