// Texture2D: a picture made in memory, its pixels kept as bytes. Apply() marks the pixels final and
// takes their average colour, which is how the window shows a texture it has no file for.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/object.h"

namespace quorvel {

class Texture2D : public Object {
  public:
    static constexpr int kMaxSize = 16384;

    // A transparent texture. None, with an error, for a side that is not 1 to kMaxSize pixels.
    static Strong<Texture2D> Create(std::string name, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row by row from the lower-left.
    const std::vector<Color32>& pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    // width × height colours, row by row from the lower-left; any other count is refused with an error.
    bool SetPixels(std::span<const Color> colours);
    void Fill(Color colour);
    // The average of the pixels as they were at the last Apply (transparent before the first).
    void Apply();
    Color averageColor() const { return average_; }

  protected:
    Texture2D() = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    Color average_ = Color::clear();
};

}  // namespace quorvel
