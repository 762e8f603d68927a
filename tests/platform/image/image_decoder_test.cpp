// Image decoding: PNG and JPEG come back as RGBA at their own size; sizes over the limits are refused
// from the header alone; broken data is refused rather than filled in.
#include "platform/image/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_images.h"

namespace quorvel {
namespace {

using testing::EncodeJpeg;
using testing::EncodePng;
using testing::GradientImage;
using testing::JpegKind;

// Builds gradient pictures in memory, encodes them as PNG or JPEG and checks what ImageDecoder
// makes of the bytes. Bytes views a string's storage without copying, and Decode passes that view
// on with the limits and an error text. Valid input must return pixels or a header with the right
// size. Oversized, truncated and altered input must return no picture and leave a reason in the
// error text. No state is shared between the tests.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::optional<RgbaImage> Decode(const std::string& bytes, std::string* error, ImageLimits limits = {}) {
    return ImageDecoder::Decode(Bytes(bytes), limits, error);
}

// PNG is lossless, so the pixel buffers are compared for exact equality. The sides differ (5 and
// 3), so a swapped width and height would fail.
TEST(ImageDecoder, PngComesBackPixelForPixel) {
    const RgbaImage original = GradientImage(5, 3);
    std::string error;
    std::optional<RgbaImage> decoded = Decode(EncodePng(original), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(ImageDecoder, JpegKindsComeBackAsRgbaTheRightWayUp) {
    const RgbaImage original = GradientImage(300, 250);
    for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Grey}) {
        std::string error;
        std::optional<RgbaImage> decoded = Decode(EncodeJpeg(original, kind), &error);
        ASSERT_TRUE(decoded) << static_cast<int>(kind) << ": " << error;
        EXPECT_EQ(decoded->width, 300);
        EXPECT_EQ(decoded->height, 250);
        // The last column of the first row and the first column of the last row. A picture flipped
        // or mirrored on the way would swap high and low values here.
        const auto topRight = decoded->At(299, 0);
        const auto bottomLeft = decoded->At(0, 249);
        // JPEG carries no alpha, so the decoder has to supply opaque pixels itself.
        EXPECT_EQ(topRight[3], 255);
        if (kind == JpegKind::Grey) {
            EXPECT_EQ(topRight[0], topRight[1]);
        } else {
            // JPEG is lossy, so the ends of the gradient are checked with a margin (over 230,
            // under 25) instead of for exact values.
            EXPECT_GT(topRight[0], 230) << "red grows to the right";
            EXPECT_LT(topRight[1], 25);
            EXPECT_GT(bottomLeft[1], 230) << "green grows downwards";
        }
    }
}

TEST(ImageDecoder, HeaderGivesFormatAndDeclaredSize) {
    const RgbaImage picture = GradientImage(7, 4);
    // The encoded string is a temporary that Bytes only borrows. It lives until the end of this
    // full expression, which is long enough for ReadHeader, but the span must not be kept.
    std::optional<ImageHeader> png = ImageDecoder::ReadHeader(Bytes(EncodePng(picture)));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format, ImageFormat::Png);
    EXPECT_EQ(png->width, 7);
    EXPECT_EQ(png->height, 4);
    std::optional<ImageHeader> jpeg = ImageDecoder::ReadHeader(Bytes(EncodeJpeg(picture)));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->format, ImageFormat::Jpeg);
    EXPECT_EQ(jpeg->width, 7);
    EXPECT_EQ(jpeg->height, 4);
}

TEST(ImageDecoder, SizesOverTheLimitsAreRefusedBeforeDecoding) {
    // A header that claims a huge picture and has nothing behind it: refused for its size, so the
    // decoder never ran (it would have called the data broken).
    std::string claim = EncodePng(GradientImage(1, 1)).substr(0, 33);
    const unsigned char huge[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};  // 100000 x 100000
    // The 33 bytes kept are the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13
    // data, 4 checksum). Width starts at 8 + 4 + 4 = 16 and height follows at 20, both big-endian:
    // 0x000186A0 is 100000.
    claim.replace(16, 8, reinterpret_cast<const char*>(huge), 8);
    struct Case {
        std::string bytes;
        ImageLimits limits;
        const char* size;
    };
    // 2049 x 1 is a tiny picture by area, so its refusal comes from the side length. 80 x 80 is
    // the opposite: both sides are under 100, but 6400 pixels exceed 5000.
    const Case cases[] = {
        {claim, {}, "100000 x 100000"},
        {EncodePng(GradientImage(2049, 1)), {}, "2049 x 1"},
        {EncodeJpeg(GradientImage(1, 2049)), {}, "1 x 2049"},
        {EncodePng(GradientImage(80, 80)), {100, 5000}, "80 x 80"},  // the pixel count
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error, c.limits)) << c.size;
        EXPECT_NE(error.find(c.size), std::string::npos) << error;
    }
    std::string error;
    // The counterpart that must pass: 70 x 70 is 4900 pixels, just under the same 5000.
    EXPECT_TRUE(Decode(EncodePng(GradientImage(70, 70)), &error, {100, 5000})) << error;
}

TEST(ImageDecoder, BrokenOrForeignDataIsNone) {
    const std::string png = EncodePng(GradientImage(64, 64));
    const std::string jpeg = EncodeJpeg(GradientImage(64, 64));
    std::string flippedPng = png;
    flippedPng[png.size() / 2] ^= 0x5A;  // inside the image data: its checksum fails
    std::string scrambledJpeg = jpeg;    // libjpeg would fill in what it cannot read
    // XOR with a non-zero value changes each of the 40 bytes. The file must have at least 40 bytes
    // after its midpoint, or the index would run past the end.
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 40; ++i)
        scrambledJpeg[i] ^= 0x55;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png with a flipped byte", flippedPng},
        {"jpeg start only", jpeg.substr(0, 2)},
        {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg with scrambled scan data", scrambledJpeg},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace quorvel
