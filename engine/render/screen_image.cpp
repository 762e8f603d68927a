// The screen image's draw colour.
#include "engine/render/screen_image.h"

#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/component_registry.h"

namespace quorvel {

// Adds the image to a component registry on waking, and works out its depth and flat draw colour
// afresh on each call.
void ScreenImage::Awake() {
    ComponentRegistry<ScreenImage>::Add(*this);
}

float ScreenImage::depth() const {
    return transform().position().z;
}

Color ScreenImage::DrawColor() const {
    // With an average of 0.4, a tint of 0.5 gives 0.4 and 0.75 gives 0.6.
    const Color base = texture_ ? texture_->averageColor() : Color::white();
    return {Mathf::Clamp01(base.r * color_.r * 2.0f), Mathf::Clamp01(base.g * color_.g * 2.0f),
            Mathf::Clamp01(base.b * color_.b * 2.0f), Mathf::Clamp01(base.a * color_.a)};
}

}  // namespace quorvel
