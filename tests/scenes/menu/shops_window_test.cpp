// The shops in a window under Xvfb, each opened by a mouse click on its home button and drawn (captures
// in the test output folder, compared loosely by region), and a click in the item shop that makes its
// music item's preview heard in the mixer's output.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "audio/manager/sound_manager.h"
#include "engine/audio/mixer.h"
#include "engine/clock/wall_clock.h"
#include "engine/ui/rect_transform.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "services/offers/offers_screen.h"
#include "services/rewards/reward_screen.h"
#include "services/shop/character_shop_screen.h"
#include "services/shop/item_shop_screen.h"
#include "tests/support/scene_paths.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"

namespace quorvel {
namespace {

class WindowShopsTest : public testing::WindowTest {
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
        BootToHome();
    }
    void TearDown() override {
        WallClock::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    // The menu with the cloud question answered and the first challenge behind the player.
    void BootToHome() {
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
        Settle();
        ScreenBase* question = Popups()->GetCurrentScreen();
        ASSERT_NE(question, nullptr);
        Click(*Find(question->gameObject(), "Panel/Button1"));
        Settle();
        ProgressFacade::Instance()->MarkOnboardingDone();
        ProgressFacade::Instance()->AddCoins(120);
        // Again, as a returning player sees it: the world page with its levels.
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
        Settle();
    }
    void Click(const GameObject& object) {
        PushClick(*window_, WindowTest::PixelOf(*window_, object));
        Engine::RunFrame();
    }
    static Ref<GameObject> Find(const GameObject& root, const std::string& path) {
        return testing::FindPath(root, path);
    }
    static Ref<HomeScreen> Home() {
        for (const Ref<HomeScreen>& h : FindObjectsOfType<HomeScreen>(true)) return h;
        return {};
    }
    static Ref<ScreenNavigator> Popups() { return SceneRoot::GetUiRoot()->popupNavigator; }
    static void Settle() {
        Ref<UiRoot> root = SceneRoot::GetUiRoot();
        ASSERT_TRUE(root);
        ASSERT_TRUE(Engine::RunUntil([&] {
            return !root->mainNavigator->InTransition() && !root->popupNavigator->InTransition();
        }, 600));
        Engine::RunFrames(90);
    }
    // The popup a click on the home button brought up.
    ScreenBase* OpenFromHome(const char* button) {
        Ref<GameObject> b = Find(Home()->gameObject(), button);
        EXPECT_TRUE(b) << button;
        if (!b) return nullptr;
        Click(*b);
        Settle();
        ScreenBase* popup = Popups()->GetCurrentScreen();
        return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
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
    // The share of pixels of an element's box that differ between two captures.
    double Changed(const RgbaImage& a, const RgbaImage& b, const GameObject& element) const {
        const Rect r = RectTransform::Of(element)->WorldRect();
        const Vector2 p0 = window_->ScreenToWindowPixel({r.x, r.y + r.height});
        const Vector2 p1 = window_->ScreenToWindowPixel({r.x + r.width, r.y});
        const int x0 = std::max(0, static_cast<int>(p0.x)), y0 = std::max(0, static_cast<int>(p0.y));
        const int x1 = std::min(a.width, static_cast<int>(p1.x)), y1 = std::min(a.height, static_cast<int>(p1.y));
        int changed = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (a.At(x, y) != b.At(x, y)) ++changed;
        return all ? static_cast<double>(changed) / all : 0.0;
    }

    WindowBackend* window_ = nullptr;
    std::shared_ptr<FixedWallClock> clock_;
};

template <class T>
bool Is(ScreenBase* screen) {
    return dynamic_cast<T*>(screen) != nullptr;
}

TEST_F(WindowShopsTest, EachShopOpensByAClickOnItsHomeButtonAndIsDrawn) {
    const RgbaImage home = Shoot(*window_, "_home");
    struct Case {
        const char* button;
        const char* name;
        bool (*opens)(ScreenBase*);
        const char* close;
    };
    for (const Case& c : {Case{"Extras/Shop", "character_shop", &Is<CharacterShopScreen>, "Panel/Close"},
                          Case{"Extras/Items", "item_shop", &Is<ItemShopScreen>, "Panel/Close"},
                          Case{"Extras/Prize", "reward", &Is<RewardScreen>, "Panel/Close"},
                          Case{"Extras/Offers", "offers", &Is<OffersScreen>, "Panel/Close"}}) {
        SCOPED_TRACE(c.name);
        ScreenBase* popup = OpenFromHome(c.button);
        ASSERT_TRUE(c.opens(popup));
        const RgbaImage shot = Shoot(*window_, std::string("_") + c.name);
        Ref<GameObject> panel = Find(popup->gameObject(), "Panel");
        ASSERT_TRUE(panel);
        EXPECT_GT(Changed(home, shot, *panel), 0.5) << "the panel covers the home screen";
        Ref<GameObject> title = Find(popup->gameObject(), "Panel/Title");
        ASSERT_TRUE(title);
        const RgbaImage again = Shoot(*window_, std::string("_") + c.name + "_again");
        EXPECT_LT(Changed(shot, again, *title), 0.05) << "the popup stands still once open";

        // The character shop takes its leave with a short animation first.
        Click(*Find(popup->gameObject(), c.close));
        EXPECT_TRUE(Engine::RunUntil([] {
            ScreenBase* open = Popups()->GetCurrentScreen();
            return !open || !open->gameObject().activeInHierarchy();
        }, 600)) << "closed by its button";
        Settle();
    }
    EXPECT_LT(Changed(home, Shoot(*window_, "_home_again"), Home()->gameObject()), 0.2) << "back on the home screen";
}

TEST_F(WindowShopsTest, AClickOnAMusicItemPlaysItsPreview) {
    GameConfig& config = *GameConfig::Instance();
    ASSERT_GE(config.musicItems.size(), 2u);
    auto* shop = dynamic_cast<ItemShopScreen*>(OpenFromHome("Extras/Items"));
    ASSERT_NE(shop, nullptr);
    Ref<SoundManager> sounds = SoundManager::Instance();
    ASSERT_TRUE(sounds);
    EXPECT_TRUE(sounds->IsTrackPlaying(shop->CurrentRecord().previewSound)) << "the item in effect plays on opening";

    // Silence, then a click on the preview button.
    sounds->StopAll();
    Engine::RunFrames(60);
    const float silent = Peak(60);
    EXPECT_LT(silent, 1e-4f) << "nothing plays before the click";
    Click(*Find(shop->gameObject(), "Panel/Listen"));
    Engine::RunFrames(60);  // the click's own sound is over by then
    EXPECT_TRUE(sounds->IsTrackPlaying(shop->CurrentRecord().previewSound));
    EXPECT_GT(Peak(60), 0.001f) << "the preview is heard";

    // The next item's preview replaces it.
    const int first = shop->CurrentRecord().previewSound;
    Click(*Find(shop->gameObject(), "Panel/Next"));
    Engine::RunFrames(60);
    const int next = shop->CurrentRecord().previewSound;
    ASSERT_NE(next, first);
    EXPECT_TRUE(sounds->IsTrackPlaying(next));
    EXPECT_FALSE(sounds->IsTrackPlaying(first));
    EXPECT_GT(Peak(60), 0.001f) << "the next preview is heard";
}

}  // namespace
}  // namespace quorvel

#endif
