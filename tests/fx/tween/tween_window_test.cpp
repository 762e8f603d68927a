// The screen fade in a real (or virtual) window: the overlay covers the whole picture, sprites included,
// part way through the fade and fully at its end. Without a display this skips; the xvfb ctest entry
// sets QUORVEL_WINDOW_TESTS=required so it cannot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_queue.h"
#include "engine/render/sprite_renderer.h"
#include "fx/tween/tween_engine.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

#if QUORVEL_HAVE_SDL2

// Draws a red sprite on white in a software-rendered window, fades the screen, and compares
// captured pixels before, during and after the fade. SetUp decides whether there is a display at
// all, OpenWindow boots the engine on the window, and Shoot runs one more frame and returns its
// picture. The tween list and the overlay object are static in TweenEngine, so both ends of a test
// clear them. Every Shoot also advances the fade by 1/60 s, which the frame counts in the test
// rely on.
class WindowScreenFadeTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!BackendFactory::DisplayPresent()) {
            const char* v = std::getenv("QUORVEL_WINDOW_TESTS");
            if (v && std::string(v) == "required")
                FAIL() << "QUORVEL_WINDOW_TESTS=required but there is no display";
            // Skipping returns from SetUp and the test body does not run, but TearDown still does,
            // so it has to work with no window opened.
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        // The last argument 0 keeps a driver the caller has already chosen; otherwise no real
        // sound device is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        TweenEngine::runningTweens.clear();
        TweenEngine::screenFadeObject.Reset();
    }
    void TearDown() override {
        TweenEngine::runningTweens.clear();
        TweenEngine::screenFadeObject.Reset();
        EngineTest::TearDown();
    }

    // 1280 x 720 in software, frames of exactly 1/60 s: the run is the same every time.
    WindowBackend* OpenWindow() {
        WindowOptions o;
        o.software = true;
        o.vsync = false;
        o.fixedFrameSeconds = 1.0 / 60.0;
        std::string error;
        std::unique_ptr<WindowBackend> backend = WindowBackend::Open(o, &error);
        if (!backend) {
            // FAIL() cannot be used in a function that returns a value, so this records the
            // failure and the caller's ASSERT_NE on the null pointer ends the test.
            ADD_FAILURE() << "no window: " << error;
            return nullptr;
        }
        // Taken before the move below empties the unique_ptr. The engine owns the window from then
        // on; the caller only borrows it.
        WindowBackend* raw = backend.get();
        EngineOptions engine;
        engine.persistentDataPath = data_->str();
        engine.backend = std::move(backend);
        Engine::Boot(std::move(engine));
        return raw;
    }

    static RgbaImage Shoot(WindowBackend& window, const std::string& name) {
        // The request has to come before the frame that is to be captured.
        window.RequestCapture(std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "window-captures" /
                              ("ScreenFade" + name + ".png"));
        Engine::RunFrame();
        return window.lastCapture();
    }
};

TEST_F(WindowScreenFadeTest, TheFadeOverlayCoversThePictureSpritesIncluded) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Ref<GameObject> eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 0, -10});
    Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->SetOrthographicSize(360.0f);
    camera->SetBackgroundColor(Color::white());
    // A red square in the middle, drawn with the plain texture.
    Strong<Sprite> plain =
        Sprite::Create("plain", RenderQueue::kPlainTexture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1.0f);
    Ref<SpriteRenderer> square = GameObject::Create("Square")->AddComponent<SpriteRenderer>(plain);
    square->transform().SetLocalScale({50, 50, 1});
    square->SetColor(Color::red());
    // The overlay exists before the first picture, so that picture also shows that an unfaded
    // overlay hides nothing.
    ASSERT_TRUE(TweenEngine::EnsureScreenFade());

    struct Probe {
        int x, y;
        int r, g, b;  // before the fade
    };
    // The centre lies on the square. The two opposite corners, 5 pixels in, are between them close
    // to all four edges, so an overlay short on one side shows up.
    const Probe probes[] = {{640, 360, 255, 0, 0}, {5, 5, 255, 255, 255}, {1275, 715, 255, 255, 255}};
    const RgbaImage before = Shoot(*window, "Before");
    ASSERT_FALSE(before.empty());
    for (const Probe& p : probes) {
        const auto px = before.At(p.x, p.y);
        EXPECT_NEAR(px[0], p.r, 4) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.g, 4) << p.x << "," << p.y;
    }

    TweenArgs args =
        *TweenEngine::PairsToTable({"extent", 1.0f, "duration", 1.0f, "easing", TweenEase::Linear});
    TweenEngine::ScreenFadeTo(args);
    // With the frame Shoot adds, 31 frames or about 0.52 s of the 1 s linear fade have run: 255
    // falls to roughly 123.
    Engine::RunFrames(30);
    const RgbaImage half = Shoot(*window, "Half");
    for (const Probe& p : probes) {
        const auto px = half.At(p.x, p.y);
        // Red is 255 on the square and on the white background alike, so one range fits all three
        // probes.
        EXPECT_GT(px[0], 90) << p.x << "," << p.y << " darkened, not black";
        EXPECT_LT(px[0], 165) << p.x << "," << p.y << " darkened by about half";
    }
    // 31 + 40 + 1 frames make 1.2 s, past the end of the fade.
    Engine::RunFrames(40);
    const RgbaImage dark = Shoot(*window, "Dark");
    for (const Probe& p : probes)
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(dark.At(p.x, p.y)[c], 2) << p.x << "," << p.y << " channel " << c;
    EXPECT_FALSE(log_->Contains(LogType::Warning, RenderQueue::kPlainTexture));
}

#endif  // QUORVEL_HAVE_SDL2

}  // namespace
}  // namespace quorvel
