// Graphic: a UI element that carries a colour; Image: a graphic showing a sprite. State only: the
// window backend draws them with the alpha of the canvas groups above them.
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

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

// A whole texture (or a part of it) drawn with a material, for pictures that are not sprites (an effect
// drawn by its own shader, a picture made in memory). The image keeps its texture and material.
class RawImage : public Graphic {
  public:
    const Strong<Texture>& texture() const { return texture_; }
    void SetTexture(Strong<Texture> texture) { texture_ = std::move(texture); }
    // None: the plain look (the texture times the colour).
    const Strong<Material>& material() const { return material_; }
    void SetMaterial(Strong<Material> material) { material_ = std::move(material); }
    // The part shown, normalised: (0, 0, 1, 1) is the whole texture.
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect rect) { uvRect_ = rect; }

  protected:
    // Joins the list the window draws effect images from.
    void Awake() override;

  private:
    Strong<Texture> texture_;
    Strong<Material> material_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace quorvel
