// RippleShader: the water ripple look, worked out on the CPU. A material with this shader carries the
// live ripples packed as pixels of a 10 x 1 texture (red x, green y in image widths from the lower-left,
// blue strength) with their count, and two floats (wave frequency and speed); its main colour is the
// water. The window renders it at a reduced size into a texture it stretches over the image.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math/color.h"

namespace quorvel {

class Material;

struct RippleShader {
    static constexpr std::string_view kName = "effects/ripple";
    static constexpr std::string_view kSpawnTexture = "spawnPoints";
    static constexpr std::string_view kSpawnCount = "spawnPointCount";
    static constexpr std::string_view kRippleTexture = "ripples";
    static constexpr std::string_view kRippleCount = "rippleCount";
    static constexpr std::string_view kFrequency = "waveFrequency";
    static constexpr std::string_view kSpeed = "waveSpeed";
    // At most this many ripples reach the shader, whatever the count says.
    static constexpr int kMaxRipples = 10;

    // Fills width x height pixels (rows from the top, as the window uploads them) for an image whose
    // shape is aspect (width over height), at a time in seconds. Allocates nothing once a picture of the
    // size has been made.
    static void Render(const Material& material, float seconds, float aspect, int width, int height,
                       std::span<Color32> out);
};

}  // namespace quorvel
