// StaticEventRaiser: a component whose raise operation (wired to an interface event) invokes one
// process-wide event.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class StaticEventRaiser : public Behaviour {
  public:
    static inline Event<>& Raised = SoundCues::StaticEventRaised;

    void Raise() { Raised.Raise(); }
};

}  // namespace quorvel
