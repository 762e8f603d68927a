// DailyReset: the day distance to the stored reset time and the day check.
#include "save/rules/daily_reset.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/clock/wall_clock.h"
#include "engine/core/engine.h"
#include "engine/random/seeded_random.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

// Registration can happen many times, but the once flag adds only one shutdown hook per process.
// The hook clears timerFound alone, so within one run of the engine the flag stays true even after
// the timer is destroyed.
void DailyReset::RegisterTimer(const Ref<Behaviour>& found) {
    static std::once_flag hookOnce;
    // A new engine is a new process: no timer of the old one counts.
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { timerFound = false; }); });
    timer = found;
    timerFound = true;
}

LocalDateTime DailyReset::Now() {
    return WallClock::Current()->NowLocal();
}

std::int64_t DailyReset::NowStamp() {
    try {
        return ToBinary(ToTicks(Now()), DateTimeKind::Local);
    } catch (const std::out_of_range&) {
        GameLog::Error("daily: the clock gave an impossible date; stamping the start of the calendar");
        return ToBinary(0, DateTimeKind::Local);
    }
}

int DailyReset::DaysSinceReset(std::int64_t stamp) {
    // One is enough for CheckDayChange to act and for RecordDailyCompletion to count a win, yet
    // stays below the 2 days at which ResetDailyChallenge clears the streak.
    if (forceNewDay) return 1;
    std::optional<BinaryDateTime> stored = FromBinary(stamp);
    if (!stored) {
        GameLog::Warning("daily: the stored reset time " + std::to_string(stamp) +
                         " does not read; counting it as long ago");
        stored = BinaryDateTime{};
    }
    try {
        LocalDateTime reset = FromTicks(stored->ticks);
        // The stamp's own time of day is dropped, so days change at the reset hour and not 24
        // hours after the stamp. With reset hour 0, a stamp of 23:50 on the 4th becomes 00:00 on
        // the 4th; at 00:10 on the 5th the span is 24 h 10 min, which gives 1.
        reset.hour = std::clamp(resetHour, 0, 23);
        reset.minute = reset.second = reset.millisecond = 0;
        const DateTicks span = ToTicks(Now()) - ToTicks(reset);
        // Ticks stay within the calendar, so the day count fits an int.
        return static_cast<int>(span / kTicksPerDay);
    } catch (const std::out_of_range&) {
        GameLog::Error("daily: the clock gave an impossible date; no day change");
        return 0;
    }
}

// The stored reset time is not moved on here. The caller has to write it afterwards, as
// OnCloudSyncDone does, or the next check counts the same days again and resets once more.
void DailyReset::CheckDayChange() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) {
        GameLog::Warning("daily: no progress facade; the day check is skipped");
        return;
    }
    const int days = DaysSinceReset(progress->GetDailyResetTime());
    GameLog::Info("daily: " + std::to_string(days) + " day(s) since the last reset");
    if (days <= 0) return;
    progress->ResetDailyChallenge();
    progress->SetNewDayFlag(true);
    progress->Save();
}

int DailyReset::DayNumber() {
    try {
        // Shifting back by the reset hour keeps the early hours in the previous day. With reset
        // hour 4, 03:00 on 2 January of year 1 is 27 - 4 = 23 hours, day 0; at 04:00 it becomes
        // day 1. Before the first reset hour of the calendar the value is negative and is raised
        // to 0.
        const DateTicks since = ToTicks(Now()) - static_cast<DateTicks>(std::clamp(resetHour, 0, 23)) * 3600 * kTicksPerSecond;
        return static_cast<int>(since < 0 ? 0 : since / kTicksPerDay);
    } catch (const std::out_of_range&) {
        GameLog::Error("daily: the clock gave an impossible date; day 0");
        return 0;
    }
}

RunParams DailyReset::TodaysRun() {
    const int day = DayNumber();
    GameLog::Info("daily: day number " + std::to_string(day));
    // The seed depends on the day number alone, so asking again on the same day with the same
    // difficulty and table draws the same entry.
    SeededRandom random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)));
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const int difficulty = progress.IsNull() ? 0 : progress->GetDailyMarker();
    Ref<GameConfig> config = GameConfig::Instance();
    static const DailyRunTables kDefaults;
    if (!config) GameLog::Warning("daily: no configuration; the default daily tables stand in");
    const std::vector<DailyRunEntry>& table = (config ? config->dailyRunTables : kDefaults).For(difficulty);
    // An empty table yields a default entry, which also keeps the draw from being asked for a
    // number below 0.
    const DailyRunEntry entry =
        table.empty() ? DailyRunEntry{} : table[random.NextBelow(static_cast<std::uint32_t>(table.size()))];
    static constexpr const char* kNames[] = {"none", "easy", "medium", "hard"};
    GameLog::Info(std::string("daily: difficulty ") + (difficulty >= 0 && difficulty <= 3 ? kNames[difficulty] : "unknown"));
    const int pickups = config ? config->GetDailyPickupMaximum(difficulty) : 0;
    RunParams run(day, entry.weightA, entry.weightB, entry.weightC, entry.targetLength, pickups, difficulty);
    GameLog::Info("daily: weights " + std::to_string(run.weightA) + " " + std::to_string(run.weightB) + " " +
                  std::to_string(run.weightC) + ", length " + std::to_string(run.targetLength) + ", pickups " +
                  std::to_string(run.pickupMaximum));
    return run;
}

DailyReset::Countdown DailyReset::TimeToNextReset() {
    try {
        const LocalDateTime now = Now();
        LocalDateTime reset = now;
        reset.hour = std::clamp(resetHour, 0, 23);
        reset.minute = reset.second = reset.millisecond = 0;
        DateTicks next = ToTicks(reset);
        const DateTicks at = ToTicks(now);
        // Today's reset when it is still ahead (a reset hour after midnight), else tomorrow's.
        if (next <= at) next += kTicksPerDay;
        // Part seconds are dropped. At 21:30:15 with reset hour 0, 8985 seconds remain: 2 hours,
        // 149 % 60 = 29 minutes, 45 seconds. Exactly at the reset the result is 24:00:00, not
        // zero.
        const long long seconds = (next - at) / kTicksPerSecond;
        return Countdown{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                         static_cast<int>(seconds % 60)};
    } catch (const std::out_of_range&) {
        return Countdown{};
    }
}

}  // namespace quorvel
