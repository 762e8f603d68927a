// MaterialShaderAnimator: gives its sprite renderer a private material and lets one float property and
// one colour property of it wander smoothly between random targets, each segment of a random length.
#pragma once

#include <string_view>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/material.h"

namespace quorvel {

class MaterialShaderAnimator : public Behaviour {
  public:
    static constexpr std::string_view kValueProperty = "animatedValue";
    static constexpr std::string_view kColourProperty = "animatedColour";

    float valueMin = 0.0f, valueMax = 1.0f;
    Color colourA = Color::white(), colourB = Color::white();
    float durationMin = 1.0f, durationMax = 2.0f;

    // The current segment: from where to where, over how long, and how far along (0 to 1; it starts
    // past the end, so the first frame draws the first targets).
    float fromValue = 0.0f, toValue = 0.0f;
    Color fromColour, toColour;
    float segmentDuration = 0.0f;
    float t = 2.0f;

    // The private copy the renderer draws with; none when the object has no sprite renderer.
    const Strong<Material>& material() const { return material_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    Strong<Material> material_;
    bool warned_ = false;
};

}  // namespace quorvel
