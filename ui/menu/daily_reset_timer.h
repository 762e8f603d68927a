// DailyResetTimer: the menu scene's daily reset timer. Its day arithmetic and the day check are the
// saved progress's (DailyReset, save/rules); the timer registers itself there on awake.
#pragma once

#include <cstdint>
#include <string>

#include "engine/clock/date_time.h"
#include "engine/object/component.h"
#include "save/rules/daily_reset.h"

namespace quorvel {

class DailyResetTimer : public Behaviour {
  public:
    static inline int& resetHour = DailyReset::resetHour;
    static inline bool& forceNewDay = DailyReset::forceNewDay;

    // The registered timer, else the first one found (then registered); none when the scene has none.
    static Ref<DailyResetTimer> Instance();
    static void SetInstance(Ref<DailyResetTimer> timer);

    static LocalDateTime Now() { return DailyReset::Now(); }
    static std::int64_t NowStamp() { return DailyReset::NowStamp(); }
    static int DaysSinceReset(std::int64_t stamp) { return DailyReset::DaysSinceReset(stamp); }
    // Uses no state of the timer.
    static void CheckDayChange() { DailyReset::CheckDayChange(); }
    // Class-wide: the tables live in the configuration, so the play scene asks too.
    static RunParams GetTodaysRun() { return DailyReset::TodaysRun(); }
    static int DayNumber() { return DailyReset::DayNumber(); }
    // The time left until the next reset in the countdown text of the current language.
    static std::string CountdownText();

    static constexpr const char* kCountdownKey = "daily.countdown";

  protected:
    // Registers itself, unless a timer is registered already.
    void Awake() override;
    // A new day since the day was last seen resets the daily run; then today is the day last seen.
    void Start() override;
};

}  // namespace quorvel
