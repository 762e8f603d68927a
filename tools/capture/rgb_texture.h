// RgbTexture: an opaque picture of 8-bit red, green and blue, x from the left and y from the bottom
// like the engine's textures. Writes outside the picture are dropped; Apply marks the pixels as final
// for whatever shows the texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace quorvel::capture {

struct PixelPoint {
    int x = 0;
    int y = 0;
};

class RgbTexture {
  public:
    RgbTexture() = default;
    // Black; a negative side counts as 0.
    RgbTexture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    void SetPixel(int x, int y, Color color);
    // Alpha is always 255; black outside the picture.
    Color32 GetPixel(int x, int y) const;
    void Fill(Color color);

    void Apply() { ++applied_; }
    // How often Apply ran: a viewer uploads the pixels again when it changes.
    int appliedCount() const { return applied_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgb_;  // bottom row first
    int applied_ = 0;
};

}  // namespace quorvel::capture
