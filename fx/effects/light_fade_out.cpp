// LightFadeOut: the delay, the linear fade and the end of the effect.
#include "fx/effects/light_fade_out.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"

namespace quorvel {

void LightFadeOut::Awake() {
    light_ = GetComponent<Light>();
    if (light_) startIntensity_ = light_->intensity();
}

void LightFadeOut::OnEnable() {
    elapsed_ = 0.0f;
    delayLeft_ = delay;
    if (delay > 0.0f && light_) light_->SetEnabled(false);
}

void LightFadeOut::Update() {
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= Time::deltaTime();
        if (delayLeft_ <= 0.0f && light_) light_->SetEnabled(true);
        return;
    }
    if (!(duration > 0.0f)) {
        // No time to fade over: the fade is over at once.
        if (!warned_) GameLog::Warning("light fade '" + name() + "': the duration is not positive; no fade");
        warned_ = true;
    } else if (const float fraction = elapsed_ / duration; fraction < 1.0f) {
        if (light_) light_->SetIntensity(startIntensity_ + (targetIntensity - startIntensity_) * fraction);
        elapsed_ += Time::deltaTime();
        return;
    }
    if (destroyWhenDone) Destroy(gameObjectRef());
}

}  // namespace quorvel
