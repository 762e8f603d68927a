// CelebrationEffect: bursts of a particle system at random places across the screen, again and again at
// random pauses until asked to stop. Each burst raises BurstPlayed (the sound events make it heard).
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/particles/particle_system.h"

namespace quorvel {

class CelebrationEffect : public Behaviour {
  public:
    // Raised each time a burst starts its particles. One handler at a time: whoever sets it (Assign)
    // replaces the one before.
    static inline Event<>& BurstPlayed = SoundCues::CelebrationBurst;

    Ref<ParticleSystem> particles;
    // The particle system's cycle length, read when the component starts.
    float duration = 0.0f;
    // Seen after each burst: the sequence then ends.
    bool stopRequested = false;

    void StartRepeating() { stopRequested = false; }
    void StopRepeating() { stopRequested = true; }
    // The screens' names for the two.
    void KeepRepeating() { StartRepeating(); }
    void StopAfterBurst() { StopRepeating(); }
    // Stops the sequence at once (the component's routines).
    void Halt() { StopAllCoroutines(); }

  protected:
    // The sequence runs once per component life, from here.
    void Start() override;

  private:
    Coroutine CelebrationSequence();
};

}  // namespace quorvel
