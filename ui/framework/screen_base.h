// ScreenBase: the base of every screen. For now only the two static events every screen raises: the
// sound request when a screen is shown and the notice when one is hidden.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class ScreenBase : public Behaviour {
  public:
    // Raised on every show with the screen's open-sound settings: count, play the first at once, interval
    // (s).
    static inline Event<int, bool, float>& SoundRequested = SoundCues::ScreenSoundRequested;
    // Raised on every hide.
    static inline Event<>& ScreenHidden = SoundCues::ScreenHidden;
};

}  // namespace quorvel
