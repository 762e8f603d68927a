// ParticleAutoDestroy: removes its object once its particle system has finished, or only deactivates it
// (a pooled copy, kept for its next spawn).
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/particles/particle_system.h"

namespace quorvel {

class ParticleAutoDestroy : public Behaviour {
  public:
    // Deactivate instead of destroy: the object pool sets it on every copy it prepares.
    bool deactivateOnly = false;

    static constexpr float kCheckSeconds = 0.5f;

    // The system found on the object by the watch; none before it or without one.
    const Ref<ParticleSystem>& particles() const { return particles_; }

  protected:
    // The watch starts on every enable: a pooled copy is switched off when finished and on again when
    // spawned, and each spawn must be watched to its end.
    void OnEnable() override;

  private:
    Coroutine WatchRoutine();

    Ref<ParticleSystem> particles_;
};

}  // namespace quorvel
