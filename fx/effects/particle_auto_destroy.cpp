// ParticleAutoDestroy: the half-second check and the end of the effect.
#include "fx/effects/particle_auto_destroy.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"

namespace quorvel {

bool ParticleAutoDestroy::IsAlive() const {
    return Time::timeAsDouble() - enabledAt_ < duration;
}

void ParticleAutoDestroy::OnEnable() {
    // A pooled copy is enabled again on every spawn: each time is a fresh play of the effect.
    enabledAt_ = Time::timeAsDouble();
    StartCoroutine(CheckRoutine());
}

Coroutine ParticleAutoDestroy::CheckRoutine() {
    while (true) {
        co_yield WaitForSeconds(kCheckSeconds);
        if (IsAlive()) continue;
        if (deactivateOnly) {
            gameObject().SetActive(false);
        } else {
            Destroy(gameObjectRef());
        }
        co_return;
    }
}

}  // namespace quorvel
