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
#include "tests/support/scene_paths.h"
#include "tests/scenes/menu/menu_window_fixture.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/settings_screen.h"

namespace quorvel {
namespace {

// The settings are reached through the menu itself: the opening question is answered, onboarding
// is marked done, and the extras' button opens the screen. The language check compares two
// captures of the same row, one before and one after the click on the arrow, and the sound check
// compares the mixer's peak on either side of the switch. Both need the earlier reading taken
// before the click.
class WindowSettingsTest : public testing::MenuWindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpenMenuWindow();
    }
    void TearDown() override {
        // The language manager is shared by the process, so the language changed by the test is
        // put back before the base class tears down.
        LanguageManager::Instance().ChangeLanguage("en");
        MenuWindowTest::TearDown();
    }
    // How many pixels of a region differ between two captures.
    static int Differing(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        // The upper bounds are excluded and nothing is clamped, so the region must lie inside both
        // images.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (a.At(x, y) != b.At(x, y)) ++n;
        return n;
    }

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
    // The open home screen is brought up to date in place, so this test needs no second load of
    // the menu.
    Home()->ApplyOnboardingState();
    Click(*Find(Home()->gameObject(), "Extras/Settings"));
    Settle();
    auto* settings = dynamic_cast<SettingsScreen*>(SceneRoot::GetUiRoot()->popupNavigator->GetCurrentScreen());
    ASSERT_NE(settings, nullptr);

    // Held by value, so the English capture stays as it was when the second one is taken.
    const RgbaImage english = Shoot(*window_, "_en");
    const Vector2 panel = PixelOf(*Find(settings->gameObject(), "Panel"));
    const testing::Pixel face = english.At(static_cast<int>(panel.x) + 300, static_cast<int>(panel.y) - 250);
    // The sum of three channels above 600 means an average above 200 of 255 for each.
    EXPECT_GT(static_cast<int>(face[0]) + face[1] + face[2], 600) << "the light panel " << testing::Show(face);

    Click(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Language/Next"));
    Engine::RunFrames(30);
    ASSERT_NE(LanguageManager::Instance().currentLanguageCode(), "en");
    const RgbaImage other = Shoot(*window_, "_" + LanguageManager::Instance().currentLanguageCode());
    const Vector2 title = PixelOf(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Sound/Title"));
    const int tx = static_cast<int>(title.x);
    const int ty = static_cast<int>(title.y);
    // The region is 240 by 30 pixels, 7200 in all, and more than 20 must differ.
    EXPECT_GT(Differing(english, other, tx - 120, ty - 15, tx + 120, ty + 15), 20) << "the row's title is translated";

    const float before = Peak(60);
    Click(*Find(settings->gameObject(), "Panel/List/Viewport/Content/Sound/Switch"));
    EXPECT_EQ(ProgressFacade::Instance()->GetMasterVolume(), 0.0f);
    // The mixer gets ten frames to follow the switch before it is measured again.
    Engine::RunFrames(10);
    const float after = Peak(60);
    // Without this check, music that never played would pass as silenced.
    EXPECT_GT(before, 0.001f) << "the menu's music plays before";
    EXPECT_LT(after, 1e-4f) << "and the mixer is silent after";
}

}  // namespace
}  // namespace quorvel

#endif
