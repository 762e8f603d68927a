// ParticleAutoDestroy: the half-second watch and the end of the effect.
#include "fx/effects/particle_auto_destroy.h"

#include "engine/core/world.h"
#include "engine/object/game_object.h"

namespace quorvel {

void ParticleAutoDestroy::OnEnable() {
    StartCoroutine(WatchRoutine());
}

Coroutine ParticleAutoDestroy::WatchRoutine() {
    particles_ = GetComponent<ParticleSystem>();
    if (!particles_) co_return;  // nothing to watch: the object stays
    do {
        co_yield WaitForSeconds(kCheckSeconds);
    } while (particles_ && particles_->IsAlive(true));
    if (deactivateOnly) {
        gameObject().SetActive(false);
    } else {
        Destroy(gameObjectRef());
    }
}

}  // namespace quorvel
