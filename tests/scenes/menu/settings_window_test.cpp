// The settings screen in a window under Xvfb: drawn in two languages (captures in the test output
// folder, compared loosely by region), and a click on the sound switch silences the mixer.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/clock/wall_clock.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/settings_screen.h"

namespace quorvel {
namespace {

class WindowSettingsTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window_ = OpenWindow(Fixed());
        ASSERT_NE(window_, nullptr);
        clock_ = std::make_shared<FixedWallClock>(LocalDateTime{2024, 3, 10, 12, 0, 0});
        WallClock::SetCurrent(clock_);
        HomeScreen::services = HomeServices{};
        MenuScene::Register();
        PlayScene::Register();
    }
    void TearDown() override {
        LanguageManager::Instance().ChangeLanguage("en");
        WallClock::SetCurrent(nullptr);
        EngineTest::TearDown();
    }
    Vector2 PixelOf(const GameObject& object) const {
        const Rect r = RectTransform::Of(object)->WorldRect();
        return window_->ScreenToWindowPixel({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    void Click(const GameObject& object) {
        const Vector2 p = PixelOf(object);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = window_->windowId();
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(p.y);
            SDL_PushEvent(&e);
        }
        Engine::RunFrame();
    }
    static Ref<GameObject> Find(const GameObject& root, const std::string& path) {
        Transform* t = &root.transform();
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = path.find('/', start);
            t = t ? t->Find(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)) : nullptr;
            if (!t || slash == std::string::npos) break;
            start = slash + 1;
        }
        return t ? Ref<GameObject>::FromThis(&t->gameObject()) : Ref<GameObject>();
    }
    static Ref<HomeScreen> Home() {
        for (const Ref<HomeScreen>& h : FindObjectsOfType<HomeScreen>(true)) return h;
        return {};
    }
    static void Settle() {
        Ref<UiRoot> root = SceneRoot::GetUiRoot();
        ASSERT_TRUE(root);
        ASSERT_TRUE(Engine::RunUntil([&] {
            return !root->mainNavigator->InTransition() && !root->popupNavigator->InTransition();
        }, 600));
        Engine::RunFrames(90);
    }
    // The loudest sample the mixer renders over some frames.
    static float Peak(int frames) {
        Mixer* mixer = Mixer::Current();
        if (!mixer) return -1.0f;
        mixer->StartCapture();
        Engine::RunFrames(frames);
        mixer->StopCapture();
        float peak = 0.0f;
        for (float s : mixer->captured()) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // How many pixels of a region differ between two captures.
    static int Differing(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (a.At(x, y) != b.At(x, y)) ++n;
        return n;
    }

    WindowBackend* window_ = nullptr;
    std::shared_ptr<FixedWallClock> clock_;
};

TEST_F(WindowSettingsTest, TheSettingsAreDrawnInTwoLanguagesAndTheSoundSwitchSilencesTheMixer) {
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();
    ScreenBase* question = SceneRoot::GetUiRoot()->popupNavigator->GetCurrentScreen();
    ASSERT_NE(question, nullptr);
    Click(*Find(question->gameObject(), "Panel/Button1"));
    Settle();
    ProgressFacade::Instance()->MarkOnboardingDone();
    Home()->ApplyOnboardingState();
    Click(*Find(Home()->gameObject(), "Extras/Settings"));
    Settle();
    auto* settings = dynamic_cast<SettingsScreen*>(SceneRoot::GetUiRoot()->popupNavigator->GetCurrentScreen());
    ASSERT_NE(settings, nullptr);

    const RgbaImage english = Shoot(*window_, "_en");
    const Vector2 panel = PixelOf(*Find(settings->gameObject(), "Panel"));
    const testing::Pixel face = english.At(static_cast<int>(panel.x) + 300, static_cast<int>(panel.y) - 250);
    EXPECT_GT(static_cast<int>(face[0]) + face[1] + face[2], 600) << "the light panel " << testing::Show(face);

    Click(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Language/Next"));
    Engine::RunFrames(30);
    ASSERT_NE(LanguageManager::Instance().currentLanguageCode(), "en");
    const RgbaImage other = Shoot(*window_, "_" + LanguageManager::Instance().currentLanguageCode());
    const Vector2 title = PixelOf(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Sound/Title"));
    const int tx = static_cast<int>(title.x);
    const int ty = static_cast<int>(title.y);
    EXPECT_GT(Differing(english, other, tx - 120, ty - 15, tx + 120, ty + 15), 20) << "the row's title is translated";

    const float before = Peak(60);
    Click(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Sound/Switch"));
    EXPECT_EQ(ProgressFacade::Instance()->GetMasterVolume(), 0.0f);
    Engine::RunFrames(10);
    const float after = Peak(60);
    EXPECT_GT(before, 0.001f) << "the menu's music plays before";
    EXPECT_LT(after, 1e-4f) << "and the mixer is silent after";
}

}  // namespace
}  // namespace quorvel

#endif
