// DailyResetTimer: the menu scene's daily reset timer; here its day arithmetic and the day check
// that starts a new daily run in the saved progress.
#pragma once

#include <cstdint>

#include "engine/clock/date_time.h"
#include "engine/object/component.h"

namespace quorvel {

class DailyResetTimer : public Behaviour {
  public:
    // Local hour at which a new day begins.
    static inline int resetHour = 0;
    // Makes every day check see a new day (developer use and tests).
    static inline bool forceNewDay = false;

    // The cached timer, else the first one found (then cached); none when the scene has none. A plain
    // reference: a timer found once stays cached.
    static Ref<DailyResetTimer> Instance();
    static void SetInstance(Ref<DailyResetTimer> timer);

    // The local date and time now, and the same in the binary form the saved record stores.
    static LocalDateTime Now();
    static std::int64_t NowStamp();

    // Whole days from the stamp's calendar day at the reset hour to now, truncated toward zero;
    // negative when that moment lies ahead. A zero or unreadable stamp counts as many days ago.
    static int DaysSinceReset(std::int64_t stamp);

    // When a day has passed since the stored reset time: resets the daily challenge, raises the
    // new-day flag and saves. Uses no state of the timer.
    static void CheckDayChange();
};

}  // namespace quorvel
