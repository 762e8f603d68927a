// ParticleDelayedPlay: emission off at start, on and playing one frame later.
#include "fx/effects/particle_delayed_play.h"

namespace quorvel {

void ParticleDelayedPlay::Start() {
    particles_ = gameObject().GetComponentsInChildren<ParticleSystem>(false);
    for (const Ref<ParticleSystem>& p : particles_)
        p->emission().SetEnabled(false);
    StartCoroutine(ReleaseRoutine());
}

Coroutine ParticleDelayedPlay::ReleaseRoutine() {
    co_yield nullptr;
    for (const Ref<ParticleSystem>& p : particles_) {
        if (!p) continue;
        p->emission().SetEnabled(true);
        p->Play(true);
    }
}

}  // namespace quorvel
