// DailyReset: the daily challenge's day. The local time now, whole days since a stored reset time, and
// the day check that starts a new daily run in the saved progress. The menu's daily reset timer
// (ui/menu) shows it and registers itself here, so the progress rules can tell whether one exists.
#pragma once

#include <cstdint>

#include "engine/clock/date_time.h"
#include "engine/object/component.h"
#include "model/modes/play_modes.h"

namespace quorvel {

struct DailyReset {
    // Local hour at which a new day begins.
    static inline int resetHour = 0;
    // Makes every day check see a new day (developer use and tests).
    static inline bool forceNewDay = false;
    // The daily reset timer of the scene, once one has woken or been found (weak: absent once it is
    // destroyed), and whether one ever was in this run of the engine: a timer found once still counts
    // for the day check that follows a cloud sync.
    static inline Ref<Behaviour> timer;
    static inline bool timerFound = false;
    static void RegisterTimer(const Ref<Behaviour>& found);

    // The local date and time now, and the same in the binary form the saved record stores.
    static LocalDateTime Now();
    static std::int64_t NowStamp();

    // Whole days from the stamp's calendar day at the reset hour to now, truncated toward zero;
    // negative when that moment lies ahead. A zero or unreadable stamp counts as many days ago.
    static int DaysSinceReset(std::int64_t stamp);

    // When a day has passed since the stored reset time: resets the daily challenge, raises the
    // new-day flag and saves.
    static void CheckDayChange();

    // Whole days from 1 January of year 1 at the reset hour to now, local time: 0 on that first day.
    static int DayNumber();
    // Today's run for the stored daily difficulty: the day number seeds the draw of one entry of the
    // difficulty's table (the configuration's); the pickup maximum is the configuration's. Needs no timer,
    // so every scene can ask. Without a configuration the default tables stand in, with a warning.
    static RunParams TodaysRun();
    // Hours, minutes and seconds until the next reset, local time.
    struct Countdown {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
    };
    static Countdown TimeToNextReset();
};

}  // namespace quorvel
