// ResultsScreen: the level result screen. For now only its static event: the coin count-up has begun.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class ResultsScreen : public Behaviour {
  public:
    // Raised with the coins earned, just before they are counted into the shown total.
    static inline Event<int>& CoinCountStarted = SoundCues::CoinCountStarted;
};

}  // namespace quorvel
