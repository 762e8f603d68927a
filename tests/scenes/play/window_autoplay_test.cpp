// The automatic player in a window with sound: it wins every level of world 0, ten times in a row, at
// frame lengths that fall anywhere against the beat. Frames are fixed (no real-time waits), so a loaded
// machine only makes the test slower; the sound device is open, so the taps are judged on the clock
// the player hears.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <string>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

class WindowAutoplayTest : public testing::WindowTest {};

TEST_F(WindowAutoplayTest, TheAutomaticPlayerWinsAllOfWorldZeroTenTimesInARow) {
    for (int round = 0; round < 10; ++round) {
        // From 20 to 47 frames a second: never a whole number of frames to a beat.
        const double frame = 1.0 / (20.0 + 3.0 * round);
        // One window a round, the levels one after the other in it, as a player goes through them.
        Engine::Shutdown();
        SaveStore::ResetProcess();
        data_ = std::make_unique<testing::TempFolder>();
        WindowOptions options = Fixed();
        options.width = 320;
        options.height = 180;
        options.fixedFrameSeconds = frame;
        WindowBackend* window = OpenWindow(options);
        ASSERT_NE(window, nullptr) << "round " << round;
        ASSERT_TRUE(window->audioOpen());
        PlayScene::Register();
        for (int level = 0; level < 9; ++level) {
            auto args = std::make_shared<ScreenArgs>();
            args->Set(ArgKeys::kLevelParams, LevelParams("w0_l" + std::to_string(level), 0, level));
            SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
            Engine::RunFrame();
            ASSERT_GT(AudioSettings::outputLatency(), 0.0);
            Ref<GameObject> runner = GameObject::Create("Runner");
            Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
            driver->director = GameDirector::Instance();
            Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
            reporter->director = GameDirector::Instance();
            ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, static_cast<int>(180 / frame)))
                << "round " << round << ", level " << level;
            ASSERT_EQ(GameDirector::Instance()->State, PlayState::kWon)
                << "round " << round << " (" << 1.0 / frame << " frames a second), level " << level;
        }
    }
}

}  // namespace
}  // namespace quorvel

#endif
