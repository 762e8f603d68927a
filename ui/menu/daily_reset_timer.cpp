// DailyResetTimer: the registered timer.
#include "ui/menu/daily_reset_timer.h"

#include "engine/core/world.h"

namespace quorvel {

Ref<DailyResetTimer> DailyResetTimer::Instance() {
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

void DailyResetTimer::Awake() {
    if (!DailyReset::timer) DailyReset::RegisterTimer(Ref<DailyResetTimer>::FromThis(this));
}

}  // namespace quorvel
