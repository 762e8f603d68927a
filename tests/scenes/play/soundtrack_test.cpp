// A whole level's soundtrack through the master bus: no sample at full scale, where the mix without the
// bus clips on the hops, and the music as loud as before within a few dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "engine/audio/mixer.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

class SoundtrackTest : public testing::EngineTest {
  protected:
    struct Track {
        double rms = 0;
        float peak = 0;
        long long fullScale = 0;
        std::size_t samples = 0;
    };

    // World 0, level 0 from a fresh install, played on every beat, its mix kept.
    Track Play(bool masterBus) {
        Engine::Shutdown();
        SaveStore::ResetProcess();
        data_ = std::make_unique<testing::TempFolder>();
        Reboot(1.0 / 60.0);
        PlayScene::Register();
        Mixer& mixer = *Engine::mixer();
        mixer.SetMasterBusEnabled(masterBus);
        mixer.StartCapture();
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
        Engine::RunFrame();
        Ref<GameObject> runner = GameObject::Create("Runner");
        runner->AddComponent<PlayDriver>()->director = GameDirector::Instance();
        Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
        reporter->director = GameDirector::Instance();
        EXPECT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 60 * 120));
        Engine::RunSeconds(3.0);  // the jingle
        Track t;
        const auto mix = mixer.captured();
        double sum = 0;
        for (float x : mix) {
            sum += static_cast<double>(x) * x;
            t.peak = std::max(t.peak, std::fabs(x));
            if (std::fabs(x) >= 1.0f) ++t.fullScale;
        }
        t.samples = mix.size();
        t.rms = mix.empty() ? 0 : std::sqrt(sum / static_cast<double>(mix.size()));
        return t;
    }
};

TEST_F(SoundtrackTest, AWholeLevelNeverReachesFullScaleAndKeepsItsLevel) {
    const Track before = Play(false);
    const Track now = Play(true);
    ASSERT_GT(now.samples, 48000u * 2 * 10) << "ten seconds of play at least";
    ASSERT_GT(before.rms, 0.01) << "the level sounds";
    EXPECT_EQ(now.fullScale, 0) << "of " << now.samples << " samples (" << before.fullScale
                                << " without the bus)";
    EXPECT_LE(now.peak, Mixer::kLimiterCeiling);
    const double changeDb = 20.0 * std::log10(now.rms / before.rms);
    EXPECT_NEAR(changeDb, 0.0, 4.0) << "the mix's level moved by " << changeDb << " dB";
}

}  // namespace
}  // namespace quorvel
