// ScreenBase: the base of every screen. For now only the two static events every screen raises: the
// sound request when a screen is shown and the notice when one is hidden.
#pragma once

#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class ScreenBase : public Behaviour {
  public:
    // Raised on every show with the screen's open-sound settings: count, play the first at once, interval
    // (s).
    static inline Event<int, bool, float> SoundRequested;
    // Raised on every hide.
    static inline Event<> ScreenHidden;
};

}  // namespace quorvel
