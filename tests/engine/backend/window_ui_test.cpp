// The UI in a real (or virtual) window: a dialog from a prefab file drawn over the camera, its sliced
// panel, its icon and its texts in two languages compared by region, the opening animation reaching the
// screen, unchanged texts drawn without rasterising them again, and a mouse click and the Enter key
// reaching its button. Without a display these skip; the xvfb ctest entry makes them required.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/animation/animator.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/ui_layer.h"
#include "engine/backend/window_backend.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab_file.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "platform/localisation/language_manager.h"
#include "platform/localisation/localized_text.h"
#include "tests/support/engine_fixture.h"
#include "tools/artgen/default_sprites.h"

#if QUORVEL_HAVE_SDL2
#define SDL_MAIN_HANDLED
#include <SDL.h>
#endif

namespace quorvel {
namespace {

#if QUORVEL_HAVE_SDL2

// A 640 x 320 dialog in the middle of a 1280 x 720 picture (x 320..960, y 200..520 from the top): an info
// icon at its upper left, the no-connection message to the icon's right (x 470..928, y 232..400), and a
// green OK button at its bottom (x 540..740, y 416..488), over a half-dark veil.
constexpr const char* kDialog = R"({
  "name": "Dialog",
  "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Veil", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]},
    {"name": "Panel", "rect": {"sizeDelta": [640, 320]},
     "components": [{"type": "CanvasGroup"}, {"type": "Animator", "controller": "screen"},
                    {"type": "Image", "sprite": "ui/dialog", "imageType": "Sliced", "color": [0.96, 0.96, 0.98, 1]}],
     "children": [
       {"name": "Icon", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [96, 96],
                                 "anchoredPosition": [32, -32]},
        "components": [{"type": "Image", "sprite": "ui/icons/info", "raycastTarget": false}]},
       {"name": "Message", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-182, -152],
                                    "anchoredPosition": [59, 44]},
        "components": [{"type": "TextLabel", "fontSize": 30, "alignment": "UpperLeft", "color": [0.15, 0.16, 0.2, 1],
                        "raycastTarget": false},
                       {"type": "LocalizedText", "key": "dialog.no_connection.text"}]},
       {"name": "Ok", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [200, 72],
                               "anchoredPosition": [0, 32]},
        "components": [{"type": "Image", "sprite": "ui/button", "imageType": "Sliced", "color": [0.26, 0.63, 0.28, 1]},
                       {"type": "Button", "transition": "None"}],
        "children": [
          {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "TextLabel", "fontSize": 32, "raycastTarget": false},
                          {"type": "LocalizedText", "key": "common.ok"}]}]}
     ]}
  ]
})";

using Pixel = std::array<std::uint8_t, 4>;

bool WindowRequired() {
    const char* v = std::getenv("QUORVEL_WINDOW_TESTS");
    return v && std::string(v) == "required";
}

bool Near(Pixel p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

std::string Show(Pixel p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// Pixels in [x0, x1) x [y0, y1) that pass the test.
template <class F>
int Count(const RgbaImage& shot, int x0, int y0, int x1, int y1, F&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(shot.At(x, y))) ++n;
    return n;
}

bool Dark(Pixel p) {
    return p[0] + p[1] + p[2] < 3 * 110;
}

class WindowUiTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!BackendFactory::DisplayPresent()) {
            if (WindowRequired()) FAIL() << "QUORVEL_WINDOW_TESTS=required but there is no display";
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowOptions o;
        o.software = true;
        o.vsync = false;
        o.fixedFrameSeconds = 1.0 / 60.0;
        o.audio = false;
        std::string error;
        std::unique_ptr<WindowBackend> backend = WindowBackend::Open(o, &error);
        ASSERT_TRUE(backend) << error;
        window_ = backend.get();
        EngineOptions engine;
        engine.persistentDataPath = data_->str();
        engine.backend = std::move(backend);
        engine.audio = false;
        Engine::Boot(std::move(engine));
        RegisterDefaultSprites();
        RegisterLocalisationPrefabTypes();
        LanguageManager::DestroyInstance();
        Prefabs::Clear();
    }
    void TearDown() override {
        LanguageManager::DestroyInstance();
        Prefabs::Clear();
        EngineTest::TearDown();
    }

    RgbaImage Capture() {
        window_->RequestCapture();
        Engine::RunFrame();
        return window_->lastCapture();
    }

    void Push(SDL_Event e) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            e.button.windowID = window_->windowId();
            e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = SDL_BUTTON_LEFT;
        } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            e.key.windowID = window_->windowId();
            e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }

    WindowBackend* window_ = nullptr;
};

TEST_F(WindowUiTest, ADialogIsDrawnInTwoLanguagesAndItsButtonTakesTheClickAndEnter) {
    ASSERT_EQ(window_->outputWidth(), 1280);
    ASSERT_EQ(window_->outputHeight(), 720);
    Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    Ref<GameObject> events = GameObject::Create("EventSystem");
    events->AddComponent<StandardInputModule>();
    events->AddComponent<EventSystem>();

    Strong<Prefab> prefab = PrefabFiles::Parse(kDialog, "test/dialog", "test/dialog.json");
    ASSERT_TRUE(prefab);
    Ref<GameObject> dialog = Instantiate(prefab);
    Ref<GameObject> panel = Ref<GameObject>::FromThis(&dialog->transform().Find("Panel")->gameObject());
    Ref<Animator> animator = panel->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->runtimeAnimatorController());
    int clicks = 0;
    panel->transform().Find("Ok")->gameObject().GetComponent<Button>()->onClick.Add([&] { ++clicks; });

    // The opening animation reaches the window: a frame in, the panel is still almost see-through.
    animator->SetBool("Shown", true);
    const RgbaImage opening = Capture();
    const Pixel early = opening.At(900, 470);
    EXPECT_LT(early[0], 120) << "the panel a frame into its opening: " << Show(early);
    Engine::RunSeconds(0.5);

    const RgbaImage english = Capture();
    std::filesystem::create_directories(std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "window-captures");
    Png::Write(std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "window-captures" / "ui-dialog-en.png",
               english);
    // The veil darkens the camera's colour; the sliced panel is light; the icon is its blue; the
    // button its green.
    EXPECT_TRUE(Near(english.At(100, 100), 26, 51, 77, 3)) << "veil " << Show(english.At(100, 100));
    EXPECT_TRUE(Near(english.At(900, 470), 245, 245, 250, 4)) << "panel " << Show(english.At(900, 470));
    EXPECT_TRUE(Near(english.At(368, 280), 30, 136, 229, 6)) << "icon " << Show(english.At(368, 280));
    EXPECT_TRUE(Near(english.At(560, 470), 66, 161, 71, 8)) << "button " << Show(english.At(560, 470));
    // The message's ink lies inside its rectangle: wrapped before its right edge, none below the icon.
    const int ink = Count(english, 470, 232, 928, 400, Dark);
    EXPECT_GT(ink, 800);
    EXPECT_EQ(Count(english, 932, 240, 948, 400, Dark), 0) << "right of the message";
    EXPECT_EQ(Count(english, 330, 340, 465, 410, Dark), 0) << "below the icon";
    EXPECT_GT(
        Count(english, 560, 420, 720, 485, [](Pixel p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }),
        60)
        << "the button's white label";

    // Unchanged texts are drawn from their pictures.
    const UiLayer* ui = UiLayer::current();
    ASSERT_NE(ui, nullptr);
    const long long drawn = ui->texts().rasterised();
    Engine::RunFrames(5);
    EXPECT_EQ(ui->texts().rasterised(), drawn);

    // The same dialog in Russian: the message changes, the panel and the icon do not.
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("ru"));
    const RgbaImage russian = Capture();
    Png::Write(std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "window-captures" / "ui-dialog-ru.png",
               russian);
    EXPECT_EQ(ui->texts().rasterised(), drawn + 2);
    int changed = 0;
    for (int y = 232; y < 400; ++y)
        for (int x = 470; x < 928; ++x)
            if (Dark(english.At(x, y)) != Dark(russian.At(x, y))) ++changed;
    EXPECT_GT(changed, 400);
    EXPECT_GT(Count(russian, 470, 232, 928, 400, Dark), 800);
    EXPECT_EQ(russian.At(368, 280), english.At(368, 280));
    EXPECT_EQ(russian.At(900, 470), english.At(900, 470));

    // A click on the button (window pixels are picture pixels here: no bars), then Enter, which submits
    // the button the click selected.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.x = 640;
    down.button.y = 452;
    Push(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Push(up);
    Engine::RunFrame();
    EXPECT_EQ(clicks, 1);
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    Push(enter);
    Engine::RunFrame();
    EXPECT_EQ(clicks, 2);
    // A click on the panel's plain part reaches no button.
    down.button.x = up.button.x = 900;
    down.button.y = up.button.y = 300;
    Push(down);
    Push(up);
    Engine::RunFrame();
    EXPECT_EQ(clicks, 2);
}

#endif

}  // namespace
}  // namespace quorvel
