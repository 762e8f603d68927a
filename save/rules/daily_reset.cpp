// DailyReset: the day distance to the stored reset time and the day check.
#include "save/rules/daily_reset.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/clock/wall_clock.h"
#include "engine/core/engine.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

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
    if (forceNewDay) return 1;
    std::optional<BinaryDateTime> stored = FromBinary(stamp);
    if (!stored) {
        GameLog::Warning("daily: the stored reset time " + std::to_string(stamp) +
                         " does not read; counting it as long ago");
        stored = BinaryDateTime{};
    }
    try {
        LocalDateTime reset = FromTicks(stored->ticks);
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

}  // namespace quorvel
