// Screenshot taker: one file per request at the configured size whatever the screen, the busy guard
// within a frame, the size cap, and the file an outside decoder reads whole.
#include "tools/capture/screenshot_taker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/application.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/shell.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using capture::ScreenshotTaker;

class ScreenshotTakerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> cameraObject = GameObject::Create("Camera");
        camera_ = cameraObject->AddComponent<Camera>();
        // The background fills the picture, so a pixel's value is known: 0.2, 0.4 and 0.6 of 255
        // are 51, 102 and 153.
        camera_->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
        taker_ = GameObject::Create("Shots")->AddComponent<ScreenshotTaker>();
        taker_->cameras = {camera_};
        Engine::RunFrame();
    }

    static std::vector<fs::path> Shots() {
        std::vector<fs::path> files;
        const fs::path folder = fs::path(Application::persistentDataPath()) / ScreenshotTaker::kFolder;
        // The iterator throws on a missing folder. The refusal test relies on getting an empty
        // list here when no shot was ever written.
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                files.push_back(entry.path());
        return files;
    }

    Ref<Camera> camera_;
    Ref<ScreenshotTaker> taker_;
};

// The decoder beside this file, run by python3.
std::optional<std::string> Decode(const fs::path& png) {
    const fs::path script = fs::path(QUORVEL_SOURCE_DIR) / "tests/tools/capture/png_decode.py";
    return testing::Shell("python3 '" + script.string() + "' '" + png.string() + "'");
}

TEST_F(ScreenshotTakerTest, EachRequestWritesOnePictureOfTheConfiguredSizeThatADecoderReads) {
    // A request sets the busy flag, which holds until the frame has run. That is why a second call
    // before RunFrame adds no file.
    taker_->TakeHighResShot();
    taker_->TakeHighResShot();  // the same frame: dropped
    EXPECT_TRUE(taker_->busy);
    Engine::RunFrame();
    EXPECT_FALSE(taker_->busy);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(taker_->lastFile(), Shots()[0].string());
    EXPECT_NE(Shots()[0].filename().string().find("-2550x3300"), std::string::npos);
    std::string error;
    std::optional<RgbaImage> image = Png::Read(Shots()[0], &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2550);
    EXPECT_EQ(image->height, 3300);
    EXPECT_EQ(image->At(1000, 2000), (std::array<std::uint8_t, 4>{51, 102, 153, 255}));
    // The skip leaves the test here, so what needs no decoder is checked before it, and the second
    // request below runs only where python3 is found.
    if (!testing::Shell("command -v python3")) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(Decode(Shots()[0]), "2550 3300 3");

    // A later request is a picture of its own, also within the same second.
    taker_->width = 320;
    taker_->height = 200;
    taker_->TakeHighResShot();
    Engine::RunFrame();
    ASSERT_EQ(Shots().size(), 2u);
    EXPECT_EQ(Decode(taker_->lastFile()), "320 200 3");
}

TEST_F(ScreenshotTakerTest, SizesPastTheCapAreRefusedWithAnError) {
    // The first two have no area. 9000 x 10 is few pixels but too long a side. 5000 x 5000 has
    // sides that are allowed, since 8192 is, but 25,000,000 pixels; the sizes accepted below, 4096
    // x 4096 and 8192 x 2048, both come to 16,777,216.
    const std::pair<int, int> refused[] = {{0, 100}, {100, -1}, {9000, 10}, {5000, 5000}};
    for (const auto& [w, h] : refused) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        // Cleared for each size, or the first error would satisfy the later checks.
        log_->Clear();
        taker_->width = w;
        taker_->height = h;
        taker_->TakeHighResShot();
        EXPECT_FALSE(taker_->busy);
        // The frame is run all the same, so that a refused request carried out late would leave a
        // file for the check after the loop.
        Engine::RunFrame();
        EXPECT_TRUE(log_->Contains(LogType::Error, "past the limit"));
    }
    EXPECT_TRUE(Shots().empty());
    EXPECT_TRUE(ScreenshotTaker::SizeAllowed(4096, 4096));
    EXPECT_TRUE(ScreenshotTaker::SizeAllowed(8192, 2048));
}

}  // namespace
}  // namespace quorvel
