// Fuzz target: arbitrary bytes as a downloaded or inlined image. The header check and the decoders
// must refuse what they cannot read, and what they return must be what the header declared.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "platform/image/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Check;
    const std::span<const std::uint8_t> bytes(data, size);
    // Small limits keep each run quick; the caps themselves are what is under test.
    const ImageLimits limits{256, 256 * 128};
    std::optional<ImageHeader> header = ImageDecoder::ReadHeader(bytes);
    if (header) Check(header->width > 0 && header->height > 0);
    std::string error;
    std::optional<RgbaImage> image = ImageDecoder::Decode(bytes, limits, &error);
    if (!image) {
        Check(!error.empty());
        return 0;
    }
    Check(header && image->width == header->width && image->height == header->height);
    Check(image->width <= limits.maxSide && image->height <= limits.maxSide);
    Check(static_cast<std::int64_t>(image->width) * image->height <= limits.maxPixels);
    Check(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height * 4);
    return 0;
}
