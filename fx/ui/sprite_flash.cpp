/*
 * Plays a short coloured flash on a sprite, a UI graphic or both. Play records the start time,
 * size and colour, and Update derives scale and alpha from them each frame, so a new Play restarts
 * the fade with nothing to cancel. Awake has to come first, as it measures both scales.
 */
#include "fx/ui/sprite_flash.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/object/transform.h"

namespace quorvel {

void SpriteFlash::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
    baseScale = transform().localScale();
    bigScale = baseScale * kBigFactor;
}

bool SpriteFlash::AnimationRunning() const {
    if (!animation || !animation->isActiveAndEnabled()) return false;
    const AnimatorStateInfo state = animation->GetCurrentAnimatorStateInfo();
    // A looping state counts as running for good, a one-shot only until normalizedTime reaches 1.
    return !state.name.empty() && (state.loop || state.normalizedTime < 1.0f);
}

void SpriteFlash::Play(bool missed, Color colour) {
    big = missed;
    if (spriteRenderer) spriteRenderer->SetColor(colour);
    if (graphic) graphic->SetColor(colour);
    startTime = Time::time();
    duration = kFlashSeconds;
    if (!animation) return;
    if (AnimationRunning())
        animation->Play(animation->currentStateName(), 0, 0.0f);  // rewound, not started over
    else
        animation->Play(clip);
}

void SpriteFlash::Update() {
    transform().SetLocalScale(big ? bigScale : baseScale);
    // A duration of 0 would divide by zero, so t stays 0 then. At 0.15 s of 0.3 s t is 0.5, which
    // gives a small flash an alpha of 0.25.
    const float t = duration == 0.0f ? 0.0f : std::clamp((Time::time() - startTime) / duration, 0.0f, 1.0f);
    const float alpha = (big ? 1.0f : 0.5f) * (1.0f - t);
    if (graphic) {
        Color g = graphic->color();
        g.a = alpha;
        graphic->SetColor(g);
    }
    if (!spriteRenderer) return;
    Color c = spriteRenderer->color();
    c.a = alpha;
    spriteRenderer->SetColor(c);
}

}  // namespace quorvel
