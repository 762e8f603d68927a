// RewardScreen: the prize machine. For now only its static events: the spin starts, the prize shows.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class RewardScreen : public Behaviour {
  public:
    static inline Event<>& SpinStarted = SoundCues::RewardSpinStarted;
    static inline Event<>& PrizeShown = SoundCues::RewardPrizeShown;  // 3 s after the spin started
};

}  // namespace quorvel
