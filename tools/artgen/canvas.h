// Canvas: a small RGBA painting surface for the art generator: smooth-edged shapes painted over each
// other, then handed out as an RGBA image.
#pragma once

#include <functional>
#include <vector>

#include "engine/backend/png_image.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace quorvel::artgen {

class Canvas {
  public:
    // Each pixel is sampled 4 × 4 times, which smooths the edges.
    static constexpr int kSamples = 4;

    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Paints the colour over every pixel of the box [x0, x1) × [y0, y1) in proportion to how much of it
    // lies inside. Coordinates are pixels from the top-left corner.
    void Fill(const std::function<bool(float x, float y)>& inside, Color colour, float x0, float y0, float x1,
              float y1);

    void Rect(float x0, float y0, float x1, float y1, Color colour);
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, Color colour);
    void Ellipse(float cx, float cy, float rx, float ry, Color colour);
    void Circle(float cx, float cy, float r, Color colour) { Ellipse(cx, cy, r, r, colour); }
    void Ring(float cx, float cy, float inner, float outer, Color colour);
    // Even-odd filled polygon.
    void Polygon(const std::vector<Vector2>& points, Color colour);

    // Straight (not premultiplied) colour of a pixel; clear outside.
    Color At(int x, int y) const;
    RgbaImage ToImage() const;

  private:
    void Blend(int x, int y, Color colour, float coverage);

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

// "#RRGGBB" or "#RRGGBBAA" at compile time; anything else is magenta.
constexpr Color Hex(const char* text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int n = 0;
    while (text[n] != '\0')
        ++n;
    if (text[0] != '#' || (n != 7 && n != 9)) return Color::magenta();
    float parts[4] = {1, 1, 1, 1};
    for (int i = 0; i < (n - 1) / 2; ++i) {
        const int hi = digit(text[1 + 2 * i]), lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return Color::magenta();
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

constexpr Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Darker (k < 1) or lighter (k > 1) of the same hue, alpha kept.
constexpr Color Shade(Color c, float k) {
    auto f = [k](float v) {
        const float x = k <= 1.0f ? v * k : v + (1.0f - v) * (k - 1.0f);
        return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

}  // namespace quorvel::artgen
