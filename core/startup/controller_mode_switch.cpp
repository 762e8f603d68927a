// ControllerModeSwitch: the start-up check.
#include "core/startup/controller_mode_switch.h"

#include "engine/object/game_object.h"
#include "model/log/game_log.h"

namespace quorvel {

// A companion whose setting is already false is not written again; with switchOff unset, target is
// still filled but nothing changes.
void ControllerModeSwitch::Start() {
    if (!PlatformInfo::Is(PlatformInfo::kController)) return;
    target = GetComponent<ControllerModeTarget>();
    if (switchOff && target && target->firstSetting) target->firstSetting = false;
}

}  // namespace quorvel
