// The settings screen's event that the optional effects listen to. The screen sits above the effects,
// so the event is owned here; the screen raises it after its effects switch has changed the saved
// preset.
#pragma once

#include "engine/object/event.h"

namespace quorvel {

struct SettingsScreenEvents {
    static inline Event<> SettingsChanged;
    static inline Event<>& EffectsChanged = SettingsChanged;
};

}  // namespace quorvel
