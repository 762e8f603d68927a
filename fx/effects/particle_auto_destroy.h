// ParticleAutoDestroy: removes a particle effect's object once its particles are gone, or only
// deactivates it when the effect is a pooled copy.
// Only what the object pool relies on is here; the particle system and the rest of the component come
// with the effects subsystem. Until then `duration` stands in for how long the particles live.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"

namespace quorvel {

class ParticleAutoDestroy : public Behaviour {
  public:
    // Deactivate instead of destroy: the object pool sets it on every copy it prepares.
    bool deactivateOnly = false;
    float duration = 1.0f;  // seconds the particles live after the object is enabled

    static constexpr float kCheckSeconds = 0.5f;

    // True while the particles still play.
    bool IsAlive() const;

  protected:
    void OnEnable() override;

  private:
    Coroutine CheckRoutine();

    double enabledAt_ = 0.0;
};

}  // namespace quorvel
