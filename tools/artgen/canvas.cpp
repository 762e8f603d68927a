// Canvas painting: supersampled coverage and straight-alpha "over" blending.
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace quorvel::artgen {

// Shapes are painted by one shared route: a shape hands Fill an inside test and a bounding box,
// Fill counts the sample points that pass, and Blend lays the colour over the pixel by that share.
// Pixels keep straight alpha and start clear, and ToImage turns them into bytes at the end. Sizes
// below 1 are raised to 1, so the buffer is not empty.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, Color::clear()) {}

// Does no bounds check; Fill clips the coordinates first. White at half coverage over opaque black
// gives out = 0.5 + 0.5 = 1 and a grey of 0.5. Dividing by out keeps the colour straight, so over
// a clear pixel it stays unchanged.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    Color& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    const float a = c.a * coverage;
    if (!(a > 0.0f)) return;
    const float out = a + d.a * (1.0f - a);
    if (!(out > 0.0f)) return;
    const float keep = d.a * (1.0f - a);
    d.r = (c.r * a + d.r * keep) / out;
    d.g = (c.g * a + d.g * keep) / out;
    d.b = (c.b * a + d.b * keep) / out;
    d.a = out;
}

void Canvas::Fill(const std::function<bool(float, float)>& inside, Color colour, float x0, float y0, float x1,
                  float y1) {
    // Rounded outwards so that partly covered edge pixels are sampled too, then clipped; a box
    // outside the canvas leaves the loops empty.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    constexpr float kStep = 1.0f / kSamples;
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel both ways, so coverage moves in
            // steps of 1/16.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) * kStep, y + (sy + 0.5f) * kStep)) ++hits;
            if (hits) Blend(x, y, colour, static_cast<float>(hits) / (kSamples * kSamples));
        }
    }
}

void Canvas::Rect(float x0, float y0, float x1, float y1, Color colour) {
    Fill([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour, x0, y0, x1, y1);
}

void Canvas::RoundedRect(float x0, float y0, float x1, float y1, float radius, Color colour) {
    // Capped at half the shorter side, which keeps the clamp limits below in order.
    const float r = std::max(0.0f, std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
    Fill(
        [=](float x, float y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
            // The nearest point of the box shrunk by r; the distance to it rounds the corners and
            // leaves the straight sides whole.
            const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
            const float dx = x - cx, dy = y - cy;
            return dx * dx + dy * dy <= r * r;
        },
        colour, x0, y0, x1, y1);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Color colour) {
    // Written as a negation so that NaN is turned away along with zero, which would divide by zero
    // below.
    if (!(rx > 0.0f) || !(ry > 0.0f)) return;
    Fill(
        [=](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        colour, cx - rx, cy - ry, cx + rx, cy + ry);
}

void Canvas::Ring(float cx, float cy, float inner, float outer, Color colour) {
    Fill(
        [=](float x, float y) {
            const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= outer * outer && d >= inner * inner;
        },
        colour, cx - outer, cy - outer, cx + outer, cy + outer);
}

void Canvas::Polygon(const std::vector<Vector2>& points, Color colour) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vector2& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Fill(
        [&points](float x, float y) {
            bool in = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Vector2 a = points[i], b = points[j];
                // An edge counts when its ends lie on different sides of y, so a horizontal edge
                // is skipped before the division by its height.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
        },
        colour, x0, y0, x1, y1);
}

Color Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

RgbaImage Canvas::ToImage() const {
    RgbaImage image(width_, height_);
    auto byte = [](float v) {
        // Clamped before rounding so the cast can't wrap; 0.5 becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Color c = At(x, y);
            image.Set(x, y, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
        }
    return image;
}

}  // namespace quorvel::artgen
