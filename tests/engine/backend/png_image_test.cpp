// PNG files: a written picture reads back the same, bad files are refused with a reason, writes land
// whole or not at all.
#include "engine/backend/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Pictures are written to a temporary folder and read back, and damaged files are built byte by
// byte to see the reader refuse them. The helpers assemble just enough of a PNG, with a correct
// checksum, for a header's claimed size to be what is wrong with it. Failing reads and writes are
// also checked for an error text, and failing writes for files left behind.
class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Png::available()) GTEST_SKIP() << "built without libpng";
    }
    testing::TempFolder folder_;
};

// This is the bitwise CRC-32 that PNG chunks use: the register starts as all ones, each byte is
// shifted out lowest bit first, and the result is inverted. An empty input gives 0.
std::uint32_t Crc(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (std::uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG signature and header chunk only, claiming this size.
std::vector<std::uint8_t> HeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The last four bytes are the chunk's length, highest byte first. It counts the data alone: 4
    // bytes of width, 4 of height and 5 of format make 13, without the type or the checksum.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<std::uint8_t>(v >> shift));
    // Bit depth 8 and colour type 6 mean RGBA with one byte a channel; the zeros are the standard
    // compression and filter methods and no interlacing.
    for (std::uint8_t b : {8, 6, 0, 0, 0})
        chunk.push_back(b);
    // A PNG checksum covers the chunk's type and data but not its length, so the type goes into
    // the chunk vector and the length stays outside it.
    const std::uint32_t crc = Crc(chunk);
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
    return out;
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PngTest, APictureReadsBackWithEveryChannel) {
    RgbaImage picture(3, 2);
    picture.Set(0, 0, {255, 0, 0, 255});
    picture.Set(1, 0, {0, 255, 0, 128});
    picture.Set(2, 0, {0, 0, 255, 0});
    picture.Set(0, 1, {1, 2, 3, 4});
    picture.Set(2, 1, {250, 251, 252, 253});
    const fs::path file = folder_.path() / "deep" / "er" / "picture.png";
    std::string error;
    ASSERT_TRUE(Png::Write(file, picture, &error)) << error;
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    std::optional<RgbaImage> back = Png::Read(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, picture.pixels);
}

TEST_F(PngTest, FilesThatAreNotAReasonablePictureAreRefusedWithTheReason) {
    const fs::path good = folder_.path() / "good.png";
    ASSERT_TRUE(Png::Write(good, RgbaImage(40, 40)));
    std::ifstream in(good, std::ios::binary);
    std::vector<std::uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With more than 60 bytes, the half kept for the cut file is at least 30 bytes, well past the
    // 8-byte signature, so it still begins as a PNG.
    ASSERT_GT(whole.size(), 60u);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}},
        {"empty.png", {}},
        {"cut.png",
         std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"huge.png", HeaderOnly(20000, 20000)},
        {"zero.png", HeaderOnly(0, 10)},
    };
    for (const Case& c : cases) {
        const fs::path file = folder_.path() / c.name;
        WriteBytes(file, c.bytes);
        std::string error;
        EXPECT_FALSE(Png::Read(file, &error)) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(Png::Read(folder_.path() / "absent.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PngTest, AWriteThatCannotHappenSaysSoAndLeavesNothing) {
    std::string error;
    EXPECT_FALSE(Png::Write(folder_.path() / "none.png", RgbaImage(), &error));
    EXPECT_FALSE(error.empty());
    RgbaImage torn(4, 4);
    // Sixteen pixels cannot fit in ten entries, so the size and the pixel data now disagree.
    torn.pixels.resize(10);
    EXPECT_FALSE(Png::Write(folder_.path() / "torn.png", torn, &error));
    // A file where the parent folder should be.
    const fs::path blocker = folder_.path() / "blocker";
    std::ofstream(blocker) << "a file";
    EXPECT_FALSE(Png::Write(blocker / "shot.png", RgbaImage(2, 2), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(folder_.path() / "none.png"));
    EXPECT_FALSE(fs::exists(folder_.path() / "torn.png"));
}

}  // namespace
}  // namespace quorvel
