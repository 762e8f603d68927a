// Small images made in the test, encoded in memory as PNG or JPEG.
#pragma once

#include <string>

#include "engine/backend/png_image.h"

namespace quorvel::testing {

// A picture that shows its orientation: red grows to the right, green downwards, opaque.
RgbaImage GradientImage(int width, int height);

// The encoded bytes (as a string, the way bodies and Base64 carry them).
std::string EncodePng(const RgbaImage& image);
enum class JpegKind { Baseline, Progressive, Grey };
std::string EncodeJpeg(const RgbaImage& image, JpegKind kind = JpegKind::Baseline, int quality = 90);

}  // namespace quorvel::testing
