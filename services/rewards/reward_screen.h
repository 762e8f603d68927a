// RewardScreen: the prize machine. For now only its static events: the spin starts, the prize shows.
#pragma once

#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class RewardScreen : public Behaviour {
  public:
    static inline Event<> SpinStarted;
    static inline Event<> PrizeShown;  // 3 s after the spin started
};

}  // namespace quorvel
