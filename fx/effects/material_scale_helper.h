// MaterialScaleHelper: the button press effect. For now only its static event: a pressed button's sound.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class MaterialScaleHelper : public Behaviour {
  public:
    // Raised with the button's configured sound id; 0 means no sound.
    static inline Event<int>& PressSound = SoundCues::PressSound;
};

}  // namespace quorvel
