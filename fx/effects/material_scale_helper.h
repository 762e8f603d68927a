// MaterialScaleHelper: the button press effect. For now only its static event: a pressed button's sound.
#pragma once

#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class MaterialScaleHelper : public Behaviour {
  public:
    // Raised with the button's configured sound id; 0 means no sound.
    static inline Event<int> PressSound;
};

}  // namespace quorvel
