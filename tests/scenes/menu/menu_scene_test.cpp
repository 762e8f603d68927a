// The menu road headless: the splash hands over to the menu scene, the managers come up in order, the
// language is chosen, the home screen and the menu music start, and the screens lead into play.
#include "scenes/menu/menu_scene.h"

#include <string>
#include <vector>

#include "audio/manager/sound_manager.h"
#include "core/director/game_director.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

using MenuSceneTest = testing::MenuTest;

TEST_F(MenuSceneTest, TheSplashLoadsTheMenuAndTheHomeScreenShows) {
    BootToHome();
    EXPECT_TRUE(Home());
    for (const LogCapture::Entry& e : log_->entries())
        if (e.type != LogType::Info) ADD_FAILURE() << e.text;
}

}  // namespace
}  // namespace quorvel
