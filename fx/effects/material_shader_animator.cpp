// MaterialShaderAnimator: the private material and the random segments.
#include "fx/effects/material_shader_animator.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/render/sprite_renderer.h"
#include "model/log/game_log.h"

namespace quorvel {

void MaterialShaderAnimator::Awake() {
    Ref<SpriteRenderer> renderer = GetComponentInChildren<SpriteRenderer>(false);
    if (!renderer) {
        GameLog::Warning("material animator '" + name() + "': no sprite renderer to animate");
        return;
    }
    Strong<Material> shared = renderer->material();
    material_ = shared ? Material::Copy(*shared) : Material::Create(name());
    renderer->SetMaterials({material_});
}

void MaterialShaderAnimator::Update() {
    if (t > 1.0f) {
        // The overshoot carries into the next segment.
        t -= 1.0f;
        fromValue = toValue;
        fromColour = toColour;
        segmentDuration = Random::Range(durationMin, durationMax);
        toValue = Random::Range(valueMin, valueMax);
        toColour = colourA + (colourB - colourA) * Random::Range(0.0f, 1.0f);
    }
    const float k = Mathf::Clamp01(t);
    if (material_) {
        material_->SetFloat(kValueProperty, fromValue + (toValue - fromValue) * k);
        material_->SetColor(kColourProperty, fromColour + (toColour - fromColour) * k);
    }
    if (segmentDuration > 0.0f) {
        t += Time::deltaTime() / segmentDuration;
        return;
    }
    // A segment of no length is over at once (and would divide by zero).
    if (!warned_) GameLog::Warning("material animator '" + name() + "': a segment of no length");
    warned_ = true;
    t += 1.0f;
}

}  // namespace quorvel
