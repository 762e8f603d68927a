// The capture writer: pictures written off the calling thread, in order, failures reported, nothing
// dropped when it is destroyed with work queued.
#include "engine/backend/capture_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/io/temp_folder.h"

namespace quorvel {
namespace {

// Pictures are handed to the writer with target paths, then the tests check what reached the disk.
// One test waits for the queue to empty and compares the results with the order of submission; the
// other lets the writer go out of scope and reads the files afterwards. Each picture carries its
// own number in the red channel, so a file read back can be matched to its submission.
std::shared_ptr<const RgbaImage> Picture(std::uint8_t red) {
    auto image = std::make_shared<RgbaImage>(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image->Set(x, y, {red, 10, 20, 255});
    return image;
}

TEST(CaptureWriter, WritesEachPictureAndReportsFailuresInOrder) {
    if (!Png::available()) GTEST_SKIP() << "no PNG support in this build";
    testing_io::TempFolder dir;
    const std::filesystem::path blocked = dir.path() / "file";
    std::filesystem::create_directories(blocked / "png");  // a folder where the picture should go
    CaptureWriter writer;
    writer.Submit(dir.path() / "a.png", Picture(1));
    // The failing job sits between two good ones, so the third result also shows that a failure
    // does not stop the queue.
    writer.Submit(blocked / "png", Picture(2));
    writer.Submit(dir.path() / "sub" / "c.png", Picture(3));
    writer.WaitIdle();
    EXPECT_EQ(writer.pending(), 0);
    std::vector<CaptureWriter::Result> results = writer.TakeFinished();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].written);
    EXPECT_FALSE(results[1].written);
    EXPECT_FALSE(results[1].error.empty());
    EXPECT_TRUE(results[2].written);
    std::optional<RgbaImage> back = Png::Read(dir.path() / "sub" / "c.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->At(5, 5)[0], 3);
    EXPECT_TRUE(writer.TakeFinished().empty());
}

TEST(CaptureWriter, DestructionWritesWhatIsStillQueued) {
    if (!Png::available()) GTEST_SKIP() << "no PNG support in this build";
    testing_io::TempFolder dir;
    {
        // The inner block ends the writer's life before any file is read, with no WaitIdle call to
        // finish the work first.
        CaptureWriter writer;
        for (int i = 0; i < 4; ++i)
            writer.Submit(dir.path() / (std::to_string(i) + ".png"), Picture(static_cast<std::uint8_t>(i)));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Png::Read(dir.path() / (std::to_string(i) + ".png"))) << i;
}

}  // namespace
}  // namespace quorvel
