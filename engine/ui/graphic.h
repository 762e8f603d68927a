// Graphic: a UI element that carries a colour; Image: a graphic showing a sprite. State only: the
// window backend draws them with the alpha of the canvas groups above them.
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/sprite.h"

namespace quorvel {

class Graphic : public Behaviour {
  public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Whether pointer hits stop at this element.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // The colour with its alpha multiplied by the canvas groups of this object and its parents.
    Color EffectiveColor() const;

  protected:
    Graphic() = default;

  private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(Strong<Sprite> sprite) : sprite_(std::move(sprite)) {}

    const Strong<Sprite>& sprite() const { return sprite_; }
    void SetSprite(Strong<Sprite> sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    // The shown part of a Filled image, 0..1 (clamped; a non-finite value is refused with a warning).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

  private:
    Strong<Sprite> sprite_;  // an image keeps the picture it draws
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

}  // namespace quorvel
