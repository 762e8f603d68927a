// CelebrationEffect: the celebration burst. For now only its static event, raised each time the burst
// starts its particles. It holds one handler: listeners assign theirs instead of adding it.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class CelebrationEffect : public Behaviour {
  public:
    static inline Event<>& Burst = SoundCues::CelebrationBurst;
};

}  // namespace quorvel
