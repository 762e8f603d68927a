// RippleShader: rings spreading from each packed ripple, fading with distance, over the water colour.
#include "engine/render/ripple_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture2d.h"

namespace quorvel {

namespace {

// Each ripple's height by distance, sampled once a frame: a pixel then costs a square root and a lookup
// per ripple instead of a sine and an exponential.
constexpr int kProfileSteps = 256;
constexpr float kFalloff = 8.0f;

struct Wave {
    float x = 0.0f, y = 0.0f;
    float reach = 0.0f;  // distance past which the ripple no longer shows (squared below)
    float reach2 = 0.0f;
    float stepsPerUnit = 0.0f;
    // One step past the end, so the interpolation never reads beyond the table.
    std::array<float, kProfileSteps + 2> profile{};
};

}  // namespace

void RippleShader::Render(const Material& material, float seconds, float aspect, int width, int height,
                          std::span<Color32> out) {
    if (width <= 0 || height <= 0 || out.size() < static_cast<std::size_t>(width) * height) return;
    static thread_local std::array<Wave, kMaxRipples> shared;
    std::array<Wave, kMaxRipples>& waves = shared;
    int n = 0;
    const auto* packed = dynamic_cast<const Texture2D*>(material.GetTexture(kRippleTexture).get());
    const int count = std::min(material.GetInt(kRippleCount), kMaxRipples);
    const float frequency = material.GetFloat(kFrequency);
    const float phase = seconds * material.GetFloat(kSpeed);
    for (int i = 0; packed && i < count && i < packed->width(); ++i) {
        const Color c = packed->GetPixel(i, 0);
        if (!(c.a > 0.0f) || !(c.b > 0.0f)) continue;
        Wave& w = waves[static_cast<std::size_t>(n++)];
        w.x = c.r;
        w.y = c.g;
        // Beyond this the ring is below a thousandth: not worth a lookup.
        w.reach = std::max(0.0f, std::log(c.b * 1000.0f) / kFalloff);
        w.reach2 = w.reach * w.reach;
        w.stepsPerUnit = w.reach > 0.0f ? kProfileSteps / w.reach : 0.0f;
        for (int k = 0; k <= kProfileSteps + 1; ++k) {
            const float d = w.reach * static_cast<float>(k) / kProfileSteps;
            w.profile[static_cast<std::size_t>(k)] =
                c.b * std::sin(d * frequency - phase) * std::exp(-d * kFalloff);
        }
    }
    const Color water = material.color();
    const float imageHeight = aspect > 0.0f ? 1.0f / aspect : 1.0f;  // in image widths
    const std::uint8_t alpha = Color32(water).a;
    // One row of heights at a time; each ripple adds to the stretch of the row it reaches.
    static thread_local std::vector<float> row;
    row.resize(static_cast<std::size_t>(width));
    float* heights = row.data();
    const float colWidth = 1.0f / static_cast<float>(width);
    for (int line = 0; line < height; ++line) {
        // Rows run from the top; positions from the image's lower-left, in image widths.
        const float y =
            (static_cast<float>(height - 1 - line) + 0.5f) / static_cast<float>(height) * imageHeight;
        std::fill(heights, heights + width, 0.0f);
        for (int i = 0; i < n; ++i) {
            const Wave& w = waves[static_cast<std::size_t>(i)];
            const float dy = y - w.y;
            const float dy2 = dy * dy;
            if (dy2 >= w.reach2) continue;
            const float half = std::sqrt(w.reach2 - dy2);
            const int from = std::max(0, static_cast<int>((w.x - half) * static_cast<float>(width)));
            const int to = std::min(width, static_cast<int>((w.x + half) * static_cast<float>(width)) + 1);
            for (int col = from; col < to; ++col) {
                const float dx = (static_cast<float>(col) + 0.5f) * colWidth - w.x;
                const float d2 = dx * dx + dy2;
                if (d2 >= w.reach2) continue;
                const float f = std::sqrt(d2) * w.stepsPerUnit;
                const int k = static_cast<int>(f);
                const float a = w.profile[static_cast<std::size_t>(k)];
                heights[static_cast<std::size_t>(col)] +=
                    a + (w.profile[static_cast<std::size_t>(k + 1)] - a) * (f - static_cast<float>(k));
            }
        }
        Color32* pixels = &out[static_cast<std::size_t>(line) * width];
        for (int col = 0; col < width; ++col) {
            // Crests lighten towards white, troughs darken the water.
            const float k = std::clamp(heights[static_cast<std::size_t>(col)] * 10.0f, -1.0f, 1.0f);
            const float lift = k > 0.0f ? 0.6f * k : 0.0f;
            const float shade = k < 0.0f ? 1.0f + 0.5f * k : 1.0f;
            auto channel = [&](float v) {
                const float c = (v + (1.0f - v) * lift) * shade;
                return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            pixels[col] = Color32(channel(water.r), channel(water.g), channel(water.b), alpha);
        }
    }
}

}  // namespace quorvel
