// SpriteRenderer: draws a sprite at its object's transform, tinted, flipped and sorted by layer and order.
// It holds state only; RenderQueue lists what a camera sees and the window backend draws that.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/bounds.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace quorvel {

// Simple draws the sprite at its own size; Sliced and Tiled fill the renderer's size, keeping the
// sprite's border unstretched (Sliced) or repeating the picture (Tiled).
enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
  public:
    static constexpr int kMinSortingOrder = -32768;
    static constexpr int kMaxSortingOrder = 32767;

    SpriteRenderer() = default;
    explicit SpriteRenderer(Strong<Sprite> sprite) : sprite_(std::move(sprite)) {}

    const Strong<Sprite>& sprite() const { return sprite_; }
    void SetSprite(Strong<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Mirrors the picture around the pivot.
    bool flipX() const { return flipX_; }
    void SetFlipX(bool value) { flipX_ = value; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool value) { flipY_ = value; }

    int sortingLayerID() const { return sortingLayerId_; }
    // An id that is not a sorting layer is refused with a warning.
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    // False, with a warning, for a name that is not a sorting layer (the layer stays).
    bool SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    // Clamped to kMinSortingOrder..kMaxSortingOrder.
    void SetSortingOrder(int order);

    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    // Local units before the transform's scale: the sprite's own size in Simple mode (zero without a
    // sprite); in Sliced and Tiled mode the size set, or the sprite's until one is set.
    Vector2 size() const;
    // Kept for the Sliced and Tiled modes. A negative or non-finite size is refused with a warning.
    void SetSize(Vector2 size);

    // Where the picture's lower-left, lower-right, upper-right and upper-left corners land in world
    // space (after flipping, which mirrors them around the pivot).
    std::array<Vector3, 4> WorldCorners() const;
    // World box around the drawn quad; zero size at the object's position without a sprite.
    Bounds bounds() const;

    ~SpriteRenderer() override;

  protected:
    // While enabled and active it is in the list RenderQueue reads.
    void OnEnable() final;
    void OnDisable() final;

  private:
    template <class T>
    friend class EnabledRegistry;
    std::size_t enabledSlot_ = static_cast<std::size_t>(-1);
    Strong<Sprite> sprite_;  // a renderer keeps the picture it draws
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_;
    bool hasSize_ = false;
};

}  // namespace quorvel
