// Sprite: a rectangle of a texture with its pivot and scale to world units; Sprites: the sprite library
// addressed by resources path (registered in code or read from image files in the assets folder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/rect.h"

namespace quorvel {

class Sprite : public Object {
  public:
    // None, with an error, for a non-positive or non-finite size or pixels-per-unit, a non-finite pivot
    // or a negative border.
    static Strong<Sprite> Create(std::string name, std::string texture, Rect rect,
                                 Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                 Vector4 border = {});

    // The texture's name or resources path, as the window backend loads it.
    const std::string& texture() const { return texture_; }
    // The sprite's part of the texture, in pixels.
    const Rect& rect() const { return rect_; }
    // Normalised: (0, 0) the lower-left corner, (0.5, 0.5) the centre. Values outside 0..1 are allowed.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Left, bottom, right, top, in pixels: the edges a sliced draw keeps unstretched.
    Vector4 border() const { return border_; }
    // World units at scale 1.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

  protected:
    Sprite() = default;

  private:
    std::string texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

// Process-wide, like the assets folder. Paths are relative to the assets folder, without extension
// ("characters/pip/idle_0").
class Sprites {
  public:
    // Replaces a sprite registered earlier under the same path. An unsafe path or no sprite: warning.
    static void Register(const std::string& path, Strong<Sprite> sprite);
    // The registered sprite, else the image file <path>.png of the assets folder (its whole picture,
    // centred pivot, 100 pixels per unit; read once and kept), else none with a warning.
    static Ref<Sprite> Load(std::string_view path);
    // Every sprite directly in the folder, registered or image file (a registered one wins over a file of
    // the same path), sorted by path. Files that are not readable images are skipped with a warning.
    static std::vector<Ref<Sprite>> LoadAll(std::string_view folder);
    // Forgets registered and loaded sprites.
    static void Clear();
};

}  // namespace quorvel
