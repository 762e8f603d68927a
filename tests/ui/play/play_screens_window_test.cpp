// The play scene's screens in a window: the HUD over the board before and during play (a click on its
// play button starts the play) and the results screen at the end, each captured for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/autoplay/play_driver.h"
#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "fx/camera/camera_intro_motion.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/overlay_pause_flag.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/game_hud.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/play_adverts.h"
#include "ui/play/results_screen.h"

#if QUORVEL_HAVE_SDL2

namespace quorvel {
namespace {

// Checks the drawn play scene by reading single pixels out of window captures. Middle gives a
// widget's centre in screen coordinates, PixelAt maps such a point to a pixel of the capture, and
// the test compares the colour channels with wide margins. The one test walks a whole play in
// order, and each stage relies on the state the stage before it left. It is compiled only when
// QUORVEL_HAVE_SDL2 is set.
class WindowPlayScreensTest : public testing::WindowTest {
  protected:
    static Ref<GameHud> Hud() {
        Ref<MainMenuScreen> overlay = MainMenuScreen::Instance();
        if (!overlay || !overlay->mainNavigator) return {};
        Ref<ScreenBase> screen = overlay->mainNavigator->InstanceOf(overlay->overlayScreenC);
        return screen ? Ref<GameHud>::FromThis(dynamic_cast<GameHud*>(screen.get())) : Ref<GameHud>();
    }
    static Vector2 Middle(const GameObject& object) {
        Canvas::ForceUpdateCanvases();
        const std::array<Vector3, 4> c = object.GetComponent<RectTransform>()->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    static testing::Pixel PixelAt(const RgbaImage& shot, const WindowBackend& window, Vector2 screen) {
        // The mapped point is cut down to whole pixels, so 100.7 reads column 100.
        const Vector2 p = window.ScreenToWindowPixel(screen);
        return shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(WindowPlayScreensTest, TheHudIsDrawnOverTheBoardAndItsPlayButtonStartsThePlayThenTheResultsShow) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PlayScene::Register();
    // This class does not derive from PlayScreensTest, so it resets the static advert and pause
    // settings itself.
    PlayAdverts::offline() = {};
    OverlayPauseFlag::value = false;
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    // The director is looked up only after a frame has run on the newly requested scene.
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    Ref<PlayDriver> driver = GameObject::Create("Runner")->AddComponent<PlayDriver>();
    driver->director = director;
    driver->startDelay = 1.0e6f;  // play starts from the button
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->prePlayGroup && Hud()->prePlayGroup->activeSelf(); }, 400));
    // The camera's intro has to end as well, or the board would still be moving in the capture and
    // the button might not take the click.
    ASSERT_TRUE(Engine::RunUntil([] { return !FindObjectOfType<CameraIntroMotion>()->IsBusy(); }, 600));
    Engine::RunSeconds(0.4);

    const RgbaImage& before = Shoot(*window, "_before_play");
    ASSERT_FALSE(before.empty());
    const testing::Pixel button = PixelAt(before, *window, Middle(Hud()->playButton->gameObject()) + Vector2(-40, 0));
    // Green must lead red and blue by more than 40 each. A pixel of (60, 180, 70) passes, while
    // white or any grey fails because its channels are equal. The sample lies 40 units left of the
    // button's centre.
    EXPECT_GT(button[1], button[0] + 40) << "the green play button: " << testing::Show(button);
    EXPECT_GT(button[1], button[2] + 40) << testing::Show(button);

    UiInput::Click(Middle(Hud()->playButton->gameObject()));
    Engine::RunFrame();
    // The driver's own start is put off by its long delay, so the state can be put down to the
    // click.
    ASSERT_EQ(director->State, PlayState::kPlaying) << "the click started the play";
    Engine::RunSeconds(3.0);
    const RgbaImage& during = Shoot(*window, "_during_play");
    // The coin panel sits in the top-left corner of the window, whatever the canvas's scale.
    const Vector2 corner = window->ScreenToWindowPixel(Middle(Hud()->coinsLabel->transform().parent()->gameObject()));
    EXPECT_GT(corner.x, 0.0f);
    // Each coordinate must fall in the first quarter of the window: at a width of 1280, x lies
    // between 0 and 320. A small y means near the top here.
    EXPECT_LT(corner.x, window->outputWidth() / 4.0f);
    EXPECT_GT(corner.y, 0.0f);
    EXPECT_LT(corner.y, window->outputHeight() / 4.0f);
    ASSERT_FALSE(during.empty());
    // The coin count's dark panel stays in its corner during play.
    const testing::Pixel coins = PixelAt(during, *window, Middle(Hud()->coinsLabel->transform().parent()->gameObject()) + Vector2(0, -30));
    // The sum must stay below 270, an average of 90 per channel. A pixel of (30, 40, 60) sums to
    // 130 and passes.
    EXPECT_LT(coins[0] + coins[1] + coins[2], 3 * 90) << testing::Show(coins);
    // Copies the capture, whose name starts with the test's name, to a short fixed name.
    // Overwriting is allowed because a file left by an earlier run would otherwise make the copy
    // throw.
    std::filesystem::copy_file(testing::CaptureFolder() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_during_play.png"),
                               testing::CaptureFolder() / "hud_during_play.png", std::filesystem::copy_options::overwrite_existing);

    // Either ending will do, since both lead to the results screen.
    ASSERT_TRUE(Engine::RunUntil([&] { return director->State == PlayState::kWon || director->State == PlayState::kLost; }, 60 * 120));
    Ref<MainMenuScreen> overlay = MainMenuScreen::Instance();
    // The state changes before the screen appears, so the screen needs a wait of its own.
    ASSERT_TRUE(Engine::RunUntil([&] { return dynamic_cast<ResultsScreen*>(overlay->mainNavigator->GetCurrentScreen()) != nullptr; }, 120));
    Engine::RunSeconds(1.5);
    const RgbaImage& results = Shoot(*window, "_results");
    ASSERT_FALSE(results.empty());
    // The cast needs no null check, because the wait above passed only once a ResultsScreen was
    // current.
    auto* screen = dynamic_cast<ResultsScreen*>(overlay->mainNavigator->GetCurrentScreen());
    // The results' white panel around its title.
    const testing::Pixel panel = PixelAt(results, *window, Middle(screen->titleLabel->gameObject()) + Vector2(0, 70));
    // The sum must exceed 600, an average above 200 per channel, so (240, 240, 240) with 720
    // passes.
    EXPECT_GT(panel[0] + panel[1] + panel[2], 3 * 200) << testing::Show(panel);
}

}  // namespace
}  // namespace quorvel

#endif  // QUORVEL_HAVE_SDL2
