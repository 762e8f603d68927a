// CelebrationEffect: the burst sequence (random first wait, reposition, burst, pause, random pause).
#include "fx/effects/celebration_effect.h"

#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/random/random.h"
#include "model/log/game_log.h"

namespace quorvel {

void CelebrationEffect::Start() {
    if (!particles) {
        GameLog::Warning("celebration '" + name() + "': no particle system; nothing bursts");
        return;
    }
    duration = particles->main().duration();
    // Written as a negated test so that a NaN duration is refused along with zero and negative
    // ones.
    if (!(duration > 0.0f)) {
        GameLog::Warning("celebration '" + name() +
                         "': the particles' duration is not positive; nothing bursts");
        return;
    }
    StartCoroutine(CelebrationSequence());
    particles->Stop(true);
}

Coroutine CelebrationEffect::CelebrationSequence() {
    // The first wait is a random part of one cycle, so effects that start together don't burst in
    // step.
    co_yield WaitForSeconds(Random::Range(0.0f, duration));
    // The particle system can be destroyed during a wait, so the reference is tested again after a
    // wait before its next use.
    if (!particles) co_return;
    particles->Stop(true);
    for (;;) {
        // Ends the sequence for good: enabling the component again does not resume it, since only
        // Start launches it.
        if (!enabled()) co_return;
        // Screen pixels taken as world units: the bursts fall in [-width, width] x [-height, height].
        const Vector3 r = Random::insideUnitSphere();
        transform().SetPosition(Vector3(r.x * static_cast<float>(Screen::width()),
                                        r.y * static_cast<float>(Screen::height()), 0.0f));
        co_yield nullptr;
        if (!particles) co_return;
        particles->Play(true);
        BurstPlayed.Raise();
        co_yield WaitForSeconds(duration);
        if (!particles) co_return;
        particles->Pause(true);
        particles->SetTime(0.0f);
        // The flag is read only here, so a stop requested during the random pause below still lets
        // one more burst play.
        if (stopRequested) co_return;
        co_yield WaitForSeconds(Random::Range(0.1f, 0.5f));
    }
}

}  // namespace quorvel
