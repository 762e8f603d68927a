// The shops in a window under Xvfb, each opened by a mouse click on its home button and drawn (captures
// in the test output folder, compared loosely by region), a click in the item shop that makes its music
// item's preview heard in the mixer's output, the prize machine while it spins and once it has revealed
// the prize, the link popups, and the developer's panel and scene with the developer flag on.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "audio/manager/sound_manager.h"
#include "engine/audio/mixer.h"
#include "engine/clock/wall_clock.h"
#include "engine/io/resources.h"
#include "engine/scene/prefab.h"
#include "engine/ui/rect_transform.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "scenes/developer/developer_scene.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "services/offers/offers_screen.h"
#include "services/rewards/reward_screen.h"
#include "services/shop/character_shop_screen.h"
#include "services/shop/item_shop_screen.h"
#include "tests/support/developer_flag.h"
#include "tests/support/scene_paths.h"
#include "tests/scenes/menu/menu_window_fixture.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/dialog_popup.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/developer_actions.h"
#include "ui/menu/developer_level_loader.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/world_select_screen.h"
#include "ui/widgets/prize_machine_panel.h"
#include "ui/widgets/small_menu_widgets.h"

namespace quorvel {
namespace {

// The tests share one fixture that brings the menu to the home screen before each of them, then
// act on it mostly by mouse clicks and judge the outcome from captures and live components. A
// capture is compared with an earlier one only inside one element's box: a high share of differing
// pixels means that something was drawn there, a low one that it stood still. Clicks report
// nothing, so the popup they opened is read back from the popup navigator. Popups and scene loads
// take several frames, so frames have to run between an action and the check on it.
class WindowShopsTest : public testing::MenuWindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure inside a called function only leaves that function, so it is
        // asked for after each stage. Without these returns the boot would go on with no window to
        // click in.
        if (IsSkipped() || HasFatalFailure()) return;
        OpenMenuWindow();
        if (HasFatalFailure()) return;
        BootToHome();
    }
    void TearDown() override {
        // Released here, the flag object's destructor runs before the base teardown. Left to the
        // fixture's own destruction it would run after it.
        flag_.reset();
        MenuWindowTest::TearDown();
    }
    // The fixture owns the flag object, so it lives until TearDown. A menu that is already open
    // has to be loaded again afterwards to be built with the flag.
    void TurnOnDeveloperFlag() { flag_ = std::make_unique<testing::DeveloperFlagOn>(); }
    // Takes the first component of the type whose object is active together with all its parents,
    // and gives an empty Ref when there is none. Callers can therefore assert on the result or
    // poll it while a scene loads.
    template <class T>
    static Ref<T> FindShown() {
        for (const Ref<T>& t : FindObjectsOfType<T>(true))
            if (t->gameObject().activeInHierarchy()) return t;
        return {};
    }

    // The menu with the cloud question answered and the first challenge behind the player.
    void BootToHome() {
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        // There may be no home screen until the load has gone through, so the Ref is tested before
        // it is used. The wait gives up after 600 frames.
        ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
        Settle();
        // The first boot brings up this question as the current popup. It is answered here because
        // the tests take the navigator's current screen for the one their own click opened.
        ScreenBase* question = Popups()->GetCurrentScreen();
        ASSERT_NE(question, nullptr);
        Click(*Find(question->gameObject(), "Panel/Button1"));
        Settle();
        // Both changes come before the second load, so the menu is built from the new progress and
        // no longer from that of a first start.
        ProgressFacade::Instance()->MarkOnboardingDone();
        ProgressFacade::Instance()->AddCoins(120);
        // Again, as a returning player sees it: the world page with its levels.
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
        Settle();
    }
    static Ref<ScreenNavigator> Popups() { return SceneRoot::GetUiRoot()->popupNavigator; }
    // The popup a click on the home button brought up.
    ScreenBase* OpenFromHome(const char* button) {
        // A missing button is recorded with its path and returned as null, since a fatal assertion
        // cannot be used in a function that returns a value. Callers must check for null, which
        // also stands for a click that opened nothing.
        Ref<GameObject> b = Find(Home()->gameObject(), button);
        EXPECT_TRUE(b) << button;
        if (!b) return nullptr;
        Click(*b);
        Settle();
        ScreenBase* popup = Popups()->GetCurrentScreen();
        return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
    }
    // The share of pixels of an element's box that differ between two captures.
    double Changed(const RgbaImage& a, const RgbaImage& b, const GameObject& element) const {
        // World y grows upward and capture rows grow downward. The box's top left corner is
        // therefore taken at y + height and its bottom right one at y, which keeps y0 above y1 in
        // the loop.
        const Rect r = RectTransform::Of(element)->WorldRect();
        const Vector2 p0 = window_->ScreenToWindowPixel({r.x, r.y + r.height});
        const Vector2 p1 = window_->ScreenToWindowPixel({r.x + r.width, r.y});
        // The box is clipped to the first capture, and the second is read at the same coordinates,
        // so both must have the same size.
        const int x0 = std::max(0, static_cast<int>(p0.x)), y0 = std::max(0, static_cast<int>(p0.y));
        const int x1 = std::min(a.width, static_cast<int>(p1.x)), y1 = std::min(a.height, static_cast<int>(p1.y));
        int changed = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (a.At(x, y) != b.At(x, y)) ++changed;
        // In a box of 200 × 100 pixels, 5000 differing ones give 5000 / 20000 = 0.25. A box wholly
        // outside the capture counts no pixels and gives 0 instead of dividing by zero.
        return all ? static_cast<double>(changed) / all : 0.0;
    }

    std::unique_ptr<testing::DeveloperFlagOn> flag_;
};

// As a plain function its address fits the case table below. A null screen gives false, so a popup
// that never opened fails the same check as one of the wrong type.
template <class T>
bool Is(ScreenBase* screen) {
    return dynamic_cast<T*>(screen) != nullptr;
}

TEST_F(WindowShopsTest, EachShopOpensByAClickOnItsHomeButtonAndIsDrawn) {
    // Serves as the reference for all four shops and for the last check, so it has to be taken
    // before the first click.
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
        // Has to be fatal: it also rules out null, and the popup is dereferenced from here on.
        ASSERT_TRUE(c.opens(popup));
        const RgbaImage shot = Shoot(*window_, std::string("_") + c.name);
        Ref<GameObject> panel = Find(popup->gameObject(), "Panel");
        ASSERT_TRUE(panel);
        EXPECT_GT(Changed(home, shot, *panel), 0.5) << "the panel covers the home screen";
        Ref<GameObject> title = Find(popup->gameObject(), "Panel/Title");
        ASSERT_TRUE(title);
        // Nothing is clicked between the two captures. Only the title's box is compared, so
        // movement elsewhere in the popup does not count against it.
        const RgbaImage again = Shoot(*window_, std::string("_") + c.name + "_again");
        EXPECT_LT(Changed(shot, again, *title), 0.05) << "the popup stands still once open";

        // The character shop takes its leave with a short animation first.
        Click(*Find(popup->gameObject(), c.close));
        // Closed means either no current screen or one that is no longer active. The next case
        // needs this wait, or it could find the old popup still on top.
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
    // With a single item the step to the next one further down would have nowhere to go.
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
    // The manager's own record of the track and the level in the output are checked separately: a
    // track can count as playing and still not be heard.
    EXPECT_TRUE(sounds->IsTrackPlaying(shop->CurrentRecord().previewSound));
    EXPECT_GT(Peak(60), 0.001f) << "the preview is heard";

    // The next item's preview replaces it.
    const int first = shop->CurrentRecord().previewSound;
    Click(*Find(shop->gameObject(), "Panel/Next"));
    Engine::RunFrames(60);
    const int next = shop->CurrentRecord().previewSound;
    // If both items shared one sound, the two checks that follow would contradict each other.
    ASSERT_NE(next, first);
    EXPECT_TRUE(sounds->IsTrackPlaying(next));
    EXPECT_FALSE(sounds->IsTrackPlaying(first));
    EXPECT_GT(Peak(60), 0.001f) << "the next preview is heard";
}

TEST_F(WindowShopsTest, ThePrizeMachineSpinsRevealsThePrizeAndAsksForTheLink) {
    // Adding the configured price on top of the coins from the boot makes the spin affordable
    // whatever the price is set to.
    ProgressFacade::Instance()->AddCoins(GameConfig::Instance()->prizeMachine.price);
    auto* screen = dynamic_cast<RewardScreen*>(OpenFromHome("Extras/Prize"));
    ASSERT_NE(screen, nullptr);
    Ref<PrizeMachinePanel> panel = screen->prizePanel;
    ASSERT_TRUE(panel);
    Ref<GameObject> machine = Find(screen->gameObject(), "Panel/Machine");
    ASSERT_TRUE(machine);
    const RgbaImage ready = Shoot(*window_, "_ready");

    Click(*Find(screen->gameObject(), "Panel/Machine/Spin"));
    Engine::RunFrames(60);
    ASSERT_TRUE(panel->spinning());
    const RgbaImage spinning = Shoot(*window_, "_spinning");
    EXPECT_GT(Changed(ready, spinning, *machine), 0.05) << "the machine flashes and turns";

    // The wait is bounded at 480 frames, and 30 more run before the capture so that the prize is
    // on view in it.
    ASSERT_TRUE(Engine::RunUntil([&] { return !panel->spinning(); }, 60 * 8));
    Engine::RunFrames(30);
    const RgbaImage revealed = Shoot(*window_, "_revealed");
    EXPECT_GT(Changed(spinning, revealed, *machine), 0.05) << "at rest with the prize shown";
    EXPECT_FALSE(panel->nameLabel->text().empty()) << "the prize is named";

    // The first prize asks for the link, over the reward screen.
    ASSERT_TRUE(Engine::RunUntil([&] { return !screen->Spinning(); }, 60 * 8));
    Settle();
    auto* prompt = dynamic_cast<DialogPopup*>(Popups()->GetCurrentScreen());
    ASSERT_NE(prompt, nullptr) << "the link prompt";
    const RgbaImage asked = Shoot(*window_, "_link_prompt");
    Ref<GameObject> dialog = Find(prompt->gameObject(), "Panel");
    ASSERT_TRUE(dialog);
    EXPECT_GT(Changed(revealed, asked, *dialog), 0.3) << "the prompt is drawn over the machine";
    Click(*Find(prompt->gameObject(), "Panel/Button1"));  // later
    Settle();
    // Only the address is compared, so nothing is read from a popup that has just been closed.
    EXPECT_NE(Popups()->GetCurrentScreen(), static_cast<ScreenBase*>(prompt));
}

TEST_F(WindowShopsTest, TheLinkPopupIsDrawnOverTheHomeScreen) {
    const RgbaImage home = Shoot(*window_, "_home");
    // Shown straight through the navigator, so this test depends on no home button and on no prize
    // being won.
    Popups()->Show(Prefabs::Get("menu/popups/link"));
    Settle();
    Ref<LinkPanel> link = FindShown<LinkPanel>();
    ASSERT_TRUE(link);
    const RgbaImage shot = Shoot(*window_);
    EXPECT_GT(Changed(home, shot, *Find(link->gameObject(), "Panel")), 0.5);
    Click(*Find(link->gameObject(), "Panel/Close"));
    Settle();
    EXPECT_FALSE(link->gameObject().activeInHierarchy()) << "closed by its button";
}

TEST_F(WindowShopsTest, WithTheDeveloperFlagThePanelAndTheDeveloperSceneAreDrawn) {
    const RgbaImage plain = Shoot(*window_, "_home");
    TurnOnDeveloperFlag();
    // The capture without the panel is taken first, then the flag is set, then the menu is loaded
    // again. In another order the two captures would not differ by the panel.
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();
    Ref<DeveloperActions> actions = FindShown<DeveloperActions>();
    ASSERT_TRUE(actions) << "the developer's panel shows with the flag";
    const RgbaImage home = Shoot(*window_, "_home_developer");
    EXPECT_GT(Changed(plain, home, actions->gameObject()), 0.3) << "the panel is drawn";
    // Beside the home screen's buttons, not over them.
    const Rect panel = RectTransform::Of(actions->gameObject())->WorldRect();
    const Ref<LevelButton> first = Home()->worldSelect->levelSpawner->Buttons().at(0);
    // The world rectangles of the first level button and the services row stand for the home
    // screen's own controls. An overlap would leave the panel lying over something the player has
    // to click.
    for (const GameObject* covered : {&first->gameObject(), Find(Home()->gameObject(), "Bottom/Services").get()}) {
        const Rect r = RectTransform::Of(*covered)->WorldRect();
        EXPECT_FALSE(panel.Overlaps(r)) << covered->name();
    }

    Click(*Find(actions->gameObject(), "Level Picker"));
    // The loader appears only with the developer scene, so finding it shown marks the end of the
    // load. The extra 60 frames let the scene settle before it is captured.
    ASSERT_TRUE(Engine::RunUntil([] { return !FindShown<DeveloperLevelLoader>().IsNull(); }, 600));
    Engine::RunFrames(60);
    Ref<DeveloperLevelLoader> loader = FindShown<DeveloperLevelLoader>();
    const RgbaImage scene = Shoot(*window_, "_scene");
    EXPECT_GT(Changed(home, scene, loader->gameObject()), 0.3) << "the developer scene replaces the menu";
}

}  // namespace
}  // namespace quorvel

#endif
