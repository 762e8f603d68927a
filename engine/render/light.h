// Light: a light's settings (kind, colour, intensity, range); effects fade its intensity. State only:
// RenderQueue lists the lights a camera sees and the window backend applies them.
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"

namespace quorvel {

enum class LightType { Spot, Directional, Point };

class Light : public Behaviour {
  public:
    LightType type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float intensity() const { return intensity_; }
    // Negative values become 0; a non-finite value is refused with a warning.
    void SetIntensity(float intensity);
    // World units a point or spot light reaches. Negative values become 0; non-finite ones are refused.
    float range() const { return range_; }
    void SetRange(float range);
    // Degrees, clamped to 1..179; non-finite values are refused.
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees);
    // Object layers lit, as Camera::cullingMask.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }

  protected:
    // Joins the list RenderQueue reads.
    void Awake() final;

  private:
    bool Finite(float value, const char* what) const;

    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    int cullingMask_ = -1;
};

}  // namespace quorvel
