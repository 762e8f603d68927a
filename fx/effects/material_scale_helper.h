// MaterialScaleHelper: the button press effect. For now only its static events: a pressed
// button's sound and the button lock.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class MaterialScaleHelper : public Behaviour {
  public:
    // Raised with the button's configured sound id; 0 means no sound.
    static inline Event<int>& PressSound = SoundCues::PressSound;
    // With true every press-effect button parks its interactable state and stops taking presses; with
    // false it gets the parked state back. The navigators release it after every show and hide.
    static inline Event<bool> ButtonsLocked;
};

}  // namespace quorvel
