// DailyResetTimer: the registered timer.
#include "ui/menu/daily_reset_timer.h"

#include <cstdio>

#include "engine/core/world.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

Ref<DailyResetTimer> DailyResetTimer::Instance() {
    // The scene is searched only while no timer is registered and a world exists; a timer found is
    // registered, so later calls skip the search.
    if (!DailyReset::timer && World::HasCurrent()) {
        if (Ref<DailyResetTimer> found = FindObjectOfType<DailyResetTimer>())
            DailyReset::RegisterTimer(found);
    }
    return RefCast<DailyResetTimer>(DailyReset::timer);
}

void DailyResetTimer::SetInstance(Ref<DailyResetTimer> timer) {
    if (timer)
        DailyReset::RegisterTimer(timer);
    else
        DailyReset::timer.Reset();
}

std::string DailyResetTimer::CountdownText() {
    const DailyReset::Countdown left = DailyReset::TimeToNextReset();
    // Pads to two digits: 4 hours, 5 minutes and 9 seconds fill the placeholders as 04, 05 and 09.
    auto two = [](int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", n);
        return std::string(text);
    };
    return FormatText(LanguageManager::Instance().GetTextValue(kCountdownKey),
                      {two(left.hours), two(left.minutes), two(left.seconds)});
}

void DailyResetTimer::Start() {
    // The day check must come before the stamp is written: once the present moment is stored as
    // the day last seen, a change of day could no longer be noticed.
    CheckDayChange();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) progress->SetDailyResetTime(NowStamp());
}

void DailyResetTimer::Awake() {
    if (!DailyReset::timer) DailyReset::RegisterTimer(Ref<DailyResetTimer>::FromThis(this));
}

}  // namespace quorvel
