// Bounded decoding of PNG and JPEG bytes (downloaded or inlined images) into RGBA pixels. The size an
// image declares in its header is checked against the limits before any pixel memory is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/backend/png_image.h"

namespace quorvel {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
};

struct ImageLimits {
    int maxSide = 2048;
    std::int64_t maxPixels = std::int64_t{2048} * 2048;
};

class ImageDecoder {
  public:
    // The format and declared size from the first bytes alone (the PNG header chunk, the JPEG frame
    // header). None, with the reason in *error, for anything else, including a zero size.
    static std::optional<ImageHeader> ReadHeader(std::span<const std::uint8_t> bytes,
                                                 std::string* error = nullptr);

    // The header must fit the limits; then the whole image must decode without a fault: truncated data
    // and corruption the decoder notices are refused, never filled in. None, with the reason in *error,
    // otherwise.
    static std::optional<RgbaImage> Decode(std::span<const std::uint8_t> bytes,
                                           const ImageLimits& limits = {}, std::string* error = nullptr);
};

}  // namespace quorvel
