// RgbTexture: pixel storage and access.
#include "tools/capture/rgb_texture.h"

#include <algorithm>

namespace quorvel::capture {

// Holds a picture as one block of bytes, three per pixel, row after row. The sides are clamped
// before the block is sized from them, so the width and height members must stay declared ahead of
// it.
RgbTexture::RgbTexture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0) {}

void RgbTexture::SetPixel(int x, int y, Color color) {
    if (!Contains(x, y)) return;
    const Color32 c(color);
    // For a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

Color32 RgbTexture::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return Color32(0, 0, 0, 255);
    const std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 3];
    return Color32(p[0], p[1], p[2], 255);
}

void RgbTexture::Fill(Color color) {
    const Color32 c(color);
    // The size is a multiple of three, so i + 2 stays inside.
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = c.r;
        rgb_[i + 1] = c.g;
        rgb_[i + 2] = c.b;
    }
}

}  // namespace quorvel::capture
