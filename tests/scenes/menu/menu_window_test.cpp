// The menu in a window under Xvfb: the home screen and the world page are drawn (captures in the test
// output folder, compared loosely by region), and mouse clicks on a level button and Play enter the play
// scene.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/director/game_director.h"
#include "engine/clock/wall_clock.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "save/facade/progress_facade.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "tests/support/scene_paths.h"
#include "tests/scenes/menu/menu_window_fixture.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/world_select_screen.h"

namespace quorvel {
namespace {

// The test alternates between waiting for a condition with a limit, clicking a widget found by its
// path, and sampling captured pixels near that widget's projected position. The menu is loaded
// twice: the first load is there to answer the opening question, then progress is changed, and the
// second load builds the home screen from the unlocked state. From there the home screen's Play
// opens the world page, a level button on that page records the selection, and the page's own Play
// loads the level. The home screen embeds a world select screen of its own, so WorldPage picks the
// one that has no HomeScreen above it.
class WindowMenuTest : public testing::MenuWindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before a window is opened.
        if (IsSkipped() || HasFatalFailure()) return;
        WindowOptions o = Fixed();
        o.audio = false;
        OpenMenuWindow(o);
    }

    static Ref<WorldSelectScreen> WorldPage() {
        // The page found may still be inactive; callers wait for it to become active before using
        // it.
        for (const Ref<WorldSelectScreen>& w : FindObjectsOfType<WorldSelectScreen>(true))
            if (!w->GetComponentInParent<HomeScreen>()) return w;
        return {};
    }
    // The colour of a pixel within a tolerance, for regions whose colour the screen's data sets.
    static bool Near(testing::Pixel p, const char* hex, int tolerance) {
        unsigned r = 0, g = 0, b = 0;
        // Each pair of hex digits fills one channel, so "#43A047" gives 67, 160 and 71, which are
        // then scaled to 0..1.
        std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b);
        return testing::Near(p, Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f), tolerance);
    }

};

TEST_F(WindowMenuTest, TheHomeScreenAndTheWorldPageAreDrawnAndClicksEnterPlay) {
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();
    // A first run asks about the cloud copy; no.
    ScreenBase* question = SceneRoot::GetUiRoot()->popupNavigator->GetCurrentScreen();
    ASSERT_NE(question, nullptr);
    Click(*Find(question->gameObject(), "Panel/Button1"));
    Settle();
    ProgressFacade::Instance()->MarkOnboardingDone();
    ProgressFacade::Instance()->UnlockAllLevels();
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();

    Ref<HomeScreen> home = Home();
    ASSERT_TRUE(Engine::RunUntil([&] {
        // The size is tested first because back() on an empty vector is undefined. The last button
        // at full scale marks the end of the growth.
        const std::vector<Ref<LevelButton>> b = home->worldSelect->levelSpawner->Buttons();
        return b.size() == 9 && b.back()->transform().localScale() == Vector3(1, 1, 1);
    }, 600)) << "the embedded page has grown";
    const RgbaImage& shot = Shoot(*window_, "_home");
    const Vector2 play = PixelOf(*Find(home->gameObject(), "Bottom/Play"));
    EXPECT_TRUE(Near(shot.At(static_cast<int>(play.x) - 60, static_cast<int>(play.y) + 20), "#43A047", 40))
        << "the play button's green " << testing::Show(shot.At(static_cast<int>(play.x) - 60, static_cast<int>(play.y) + 20));
    std::vector<Ref<LevelButton>> embedded = home->worldSelect->levelSpawner->Buttons();
    // Fatal, because the next line indexes the third button.
    ASSERT_EQ(embedded.size(), 9u);
    const Vector2 face = PixelOf(embedded[2]->gameObject());
    EXPECT_TRUE(Near(shot.At(static_cast<int>(face.x) + 25, static_cast<int>(face.y) + 22), "#4FC3F7", 40))
        << "an open level's face " << testing::Show(shot.At(static_cast<int>(face.x) + 25, static_cast<int>(face.y) + 22));

    Click(*Find(home->gameObject(), "Bottom/Play"));
    Ref<WorldSelectScreen> page = WorldPage();
    ASSERT_TRUE(page);
    // Being active is not enough: the page must also stop being busy before it is captured and
    // clicked.
    ASSERT_TRUE(Engine::RunUntil([&] { return page->gameObject().activeInHierarchy() && !page->IsBusy(); }, 600));
    Settle();
    const RgbaImage& pageShot = Shoot(*window_, "_world_page");
    std::vector<Ref<LevelButton>> buttons = page->levelSpawner->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    const Vector2 last = PixelOf(buttons[8]->gameObject());
    EXPECT_TRUE(Near(pageShot.At(static_cast<int>(last.x) + 25, static_cast<int>(last.y) + 22), "#4FC3F7", 40))
        << "the ninth level's face " << testing::Show(pageShot.At(static_cast<int>(last.x) + 25, static_cast<int>(last.y) + 22));

    Click(buttons[3]->gameObject());
    // The level index sits in the upper 32 bits and counts from zero. The fourth button is index
    // 3, stored as 3 << 32, and the shift brings back 3.
    EXPECT_EQ(static_cast<int>(ProgressFacade::Instance()->GetLastLevel() >> 32), 3) << "the click selected level 4";
    Click(*Find(page->gameObject(), "Play"));
    ASSERT_TRUE(Engine::RunUntil([] {
        Ref<GameDirector> d = GameDirector::Instance();
        // The director is tested for null before it is asked for its mode, as the scene can be
        // active before the director exists.
        return SceneManager::GetActiveScene().buildIndex == 3 && d && d->IsLevelMode();
    }, 600)) << "the play scene";
    // The name counts from zero as well, so the button at index 3 ends in l3.
    EXPECT_EQ(GameDirector::Instance()->GetLevelParams()->name, "w0_l3");
}

}  // namespace
}  // namespace quorvel

#endif
