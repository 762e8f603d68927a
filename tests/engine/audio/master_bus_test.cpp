// The master bus: headroom that leaves quiet mixes linear, a limiter that keeps every sample below full
// scale however many sounds land together, and a gain that comes back after a hit instead of pumping.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class MasterBusTest : public testing::EngineTest {
  protected:
    Ref<AudioSource> Play(float level, int frames, double at) {
        Ref<AudioSource> source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(AudioClip::FromFloat("c", 1, Mixer::kSampleRate,
                                             std::vector<float>(static_cast<std::size_t>(frames), level)));
        source->PlayScheduled(at);
        return source;
    }
    // Peak of the captured left channel over [from, to) seconds from the capture's start.
    float Peak(double from, double to) const {
        const auto captured = Engine::mixer()->captured();
        float peak = 0.0f;
        for (auto i = static_cast<std::size_t>(from * Mixer::kSampleRate);
             i < static_cast<std::size_t>(to * Mixer::kSampleRate) && 2 * i < captured.size(); ++i)
            peak = std::max(peak, std::fabs(captured[2 * i]));
        return peak;
    }
};

TEST_F(MasterBusTest, QuietMixesPassWithTheHeadroomOnly) {
    Engine::mixer()->StartCapture();
    Play(0.5f, 48000, 0.1);
    Engine::RunSeconds(0.5);
    EXPECT_EQ(Peak(0.2, 0.4), 0.5f * Mixer::kMasterHeadroom) << "no gain change below the knee";
}

TEST_F(MasterBusTest, SoundsPiledOnTheMusicNeverReachFullScale) {
    Engine::mixer()->StartCapture();
    Play(0.6f, 48000, 0.05);  // the music
    for (int hit = 0; hit < 6; ++hit)
        Play(0.9f, 2400, 0.1 + 0.02 * hit);  // hop, jump and pickup sounds on the same beat
    Engine::RunSeconds(0.6);
    const auto captured = Engine::mixer()->captured();
    const float peak = *std::max_element(captured.begin(), captured.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LE(std::fabs(peak), Mixer::kLimiterCeiling);
    EXPECT_GT(std::fabs(peak), 0.8f) << "limited, not silenced";
}

TEST_F(MasterBusTest, TheGainComesBackAfterAHit) {
    Engine::mixer()->StartCapture();
    Play(0.4f, 96000, 0.05);
    Play(1.0f, 480, 0.5);  // 10 ms, far over the ceiling
    Engine::RunSeconds(1.8);
    const float before = Peak(0.2, 0.45);
    EXPECT_LE(Peak(0.5, 0.51), Mixer::kLimiterCeiling);
    EXPECT_LT(Peak(0.511, 0.515), before * 0.99f) << "the music ducks under the hit";
    EXPECT_NEAR(Peak(1.4, 1.7), before, before * 0.01f) << "and is back within a second";
}

TEST_F(MasterBusTest, OffTheMixIsTheVoicesSumClamped) {
    Mixer& mixer = *Engine::mixer();
    mixer.SetMasterBusEnabled(false);
    mixer.StartCapture();
    Play(0.7f, 48000, 0.05);
    Play(0.7f, 48000, 0.05);
    Engine::RunSeconds(0.3);
    EXPECT_EQ(Peak(0.1, 0.2), 1.0f);
}

}  // namespace
}  // namespace quorvel
