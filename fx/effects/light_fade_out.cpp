// LightFadeOut: the linear fade and the end of the effect.
#include "fx/effects/light_fade_out.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"

namespace quorvel {

void LightFadeOut::OnEnable() {
    // Every enable (a pooled copy spawned again) starts the fade from full.
    intensity_ = startIntensity;
    elapsed_ = 0.0f;
    done_ = false;
}

void LightFadeOut::Update() {
    if (done_) return;
    elapsed_ += Time::deltaTime();
    const float t = fadeSeconds > 0.0f ? Mathf::Clamp01(elapsed_ / fadeSeconds) : 1.0f;
    intensity_ = startIntensity * (1.0f - t);
    if (t < 1.0f) return;
    done_ = true;
    if (destroyWhenDone) Destroy(gameObjectRef());
}

}  // namespace quorvel
