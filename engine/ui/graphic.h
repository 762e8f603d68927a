// Graphic: a UI element that is drawn in its rect transform with a colour (an image, a raw texture, a
// text). Besides its own colour it carries the renderer's tint, which selectables cross-fade without
// touching the colour the game set. State only: the window backend draws what UiRenderQueue lists.
#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"

namespace quorvel {

class RectTransform;

class Graphic : public Behaviour {
  public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Whether pointer hits stop at this element.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // The renderer's tint now (white unless a cross-fade set it). It multiplies the colour.
    Color rendererColor() const;
    // Fades the tint to the target over the duration (0: at once), on unscaled or scaled time. Without
    // useAlpha the tint keeps its alpha.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The colour times the tint, its alpha multiplied by the canvas groups of this object and its parents.
    Color EffectiveColor() const;
    // The rect transform the graphic fills (added now when the object has none; a graphic without one is
    // not drawn).
    RectTransform& rectTransform() const;

  protected:
    Graphic() = default;

  private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    // The tint's cross-fade: from, to, start and length on the clock it runs on.
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    double fadeStart_ = 0.0;
    float fadeDuration_ = 0.0f;
    bool fadeUnscaled_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// An image showing a sprite: stretched (Simple), with its border kept (Sliced; Tiled is drawn as Sliced),
// or partly shown (Filled).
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
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    // Horizontal: 0 from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top; radial:
    // 0 from the bottom, 1 right, 2 top, 3 left.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value) { fillClockwise_ = value; }
    // Simple images keep the sprite's shape inside their rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }
    // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference (1 without
    // a sprite or a canvas).
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

  private:
    Strong<Sprite> sprite_;  // an image keeps the picture it draws
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

// A whole texture (or a part of it) by resources path, for pictures that are not sprites.
class RawImage : public Graphic {
  public:
    RawImage() = default;
    explicit RawImage(std::string texture) : texture_(std::move(texture)) {}

    const std::string& texture() const { return texture_; }
    void SetTexture(std::string texture) { texture_ = std::move(texture); }
    // The part shown, normalised: (0, 0, 1, 1) is the whole texture.
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect rect) { uvRect_ = rect; }

  private:
    std::string texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace quorvel
