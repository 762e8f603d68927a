// RgbaImage: 8-bit RGBA pixels, top row first; Png: reading and writing them as PNG files (libpng).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // x from the left, y from the top; {0, 0, 0, 0} outside the picture.
    std::array<std::uint8_t, 4> At(int x, int y) const;
    void Set(int x, int y, std::array<std::uint8_t, 4> rgba);
};

class Png {
  public:
    // Pictures wider or taller than this are refused rather than allocated.
    static constexpr int kMaxSide = 16384;

    // False when the build has no libpng: reads and writes then fail with that reason.
    static bool available();
    // Any PNG (palette, grey, 16-bit...) comes back as 8-bit RGBA. None, with the reason in *error,
    // for a missing, unreadable or oversized file.
    static std::optional<RgbaImage> Read(const std::filesystem::path& file, std::string* error = nullptr);
    // Writes through a temporary file beside the target, so a reader never sees half a picture.
    // Creates missing parent folders. False, with the reason in *error, when it cannot. Opaque writes
    // three channels, dropping the alpha.
    static bool Write(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr,
                      bool opaque = false);
};

}  // namespace quorvel
