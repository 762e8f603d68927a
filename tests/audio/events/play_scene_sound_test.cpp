// The play scene's sound, end to end: a level played by the automatic player sounds its intro half a
// second after loading, starts its music one beat after play, sounds its steps and its win, starts at
// most one effect a frame, and a restart of it has no intro.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "audio/bank/sound_bank.h"
#include "audio/manager/sound_manager.h"
#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/core/time.h"
#include "model/beat/beat_clock.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

class PlaySceneSoundTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SoundBank::ResetForTests();
        // Silent clips stand in for the content, so that effects count as playing while they last.
        SoundBank::SetClipLoader(
            [](const std::string& name) { return AudioClip::Create(name, 8000, 1, 8000); });
        PlayScene::Register();
    }
    void TearDown() override {
        SoundBank::SetClipLoader({});
        SoundBank::ResetForTests();
        EngineTest::TearDown();
    }

    struct Start {
        int id;
        long long frame;
        double dsp;
    };

    // One frame, noting the effects that started in it.
    void Frame() {
        Engine::RunFrame();
        Ref<SoundManager> manager = SoundManager::Instance();
        if (!manager) return;
        for (const auto& e : manager->effects()) {
            if (!e->source()) continue;
            // A finished effect's object serves its sound's next play: one start per play of it.
            if (!seenStarts_.insert({e.get(), e->source()->startDspTime()}).second) continue;
            if (std::find(seen_.begin(), seen_.end(), e) == seen_.end()) seen_.push_back(e);
            const auto& calls = e->source()->calls();
            const auto play = std::find_if(calls.begin(), calls.end(), [](const AudioSourceCall& c) {
                return c.kind == AudioSourceCall::Kind::Play ||
                       c.kind == AudioSourceCall::Kind::PlayScheduled;
            });
            if (play != calls.end()) starts_.push_back({e->soundId, Time::frameCount(), play->dspTime});
        }
    }
    template <class Pred>
    bool RunUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    std::vector<Start> StartsOf(int id) const {
        std::vector<Start> out;
        for (const Start& s : starts_)
            if (s.id == id) out.push_back(s);
        return out;
    }

    std::vector<std::shared_ptr<EffectObject>> seen_;
    std::set<std::pair<const void*, double>> seenStarts_;
    std::vector<Start> starts_;
};

TEST_F(PlaySceneSoundTest, ALevelSoundsFromItsIntroToItsWinAndItsRestartHasNoIntro) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(static_cast<bool>(director));
    double loadedDsp = -1.0, playDsp = -1.0;
    director->LevelLoaded.Add([&] { loadedDsp = AudioSettings::dspTime(); });
    director->PlayStarted.Add([&] { playDsp = AudioSettings::dspTime(); });
    Ref<GameObject> runner = GameObject::Create("Runner");
    Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
    driver->director = director;
    driver->script = TapScript::EveryBeat();
    driver->startDelay = 1.0f;  // play starts after the intro has begun
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    ASSERT_TRUE(RunUntil([&] { return reporter->finished(); }, 60 * 120));
    RunUntil([] { return false; }, 30);  // the win sound

    const std::vector<Start> intro = StartsOf(SoundId::LevelIntro);
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_GE(intro[0].dsp - loadedDsp, 0.5 - 1e-6);
    EXPECT_LE(intro[0].dsp - loadedDsp, 0.5 + 2.0 / 60.0);

    Ref<SoundManager> manager = SoundManager::Instance();
    ASSERT_TRUE(manager);
    ASSERT_FALSE(manager->tracks().empty());
    const auto& music = manager->tracks().front();
    EXPECT_EQ(music->trackId, TrackId::Level1);
    EXPECT_NEAR(music->source()->startDspTime(), playDsp + 60.0 / 177.0, 1e-6);

    const auto& introObject = *std::find_if(seen_.begin(), seen_.end(),
                                            [](const auto& e) { return e->soundId == SoundId::LevelIntro; });
    EXPECT_TRUE(introObject->IsStopped()) << "play starting stops the intro";

    std::set<int> stepIds;
    std::size_t steps = 0;
    std::map<long long, int> perFrame;
    for (const Start& s : starts_) {
        if (s.id >= SoundId::Step1 && s.id <= SoundId::Jump3) {
            ++steps;
            stepIds.insert(s.id);
        }
        ++perFrame[s.frame];
    }
    EXPECT_GT(steps, 10u);
    EXPECT_TRUE(stepIds.count(SoundId::Jump3)) << "the jump sequence reaches its last sound";
    for (const auto& [frame, count] : perFrame)
        EXPECT_EQ(count, 1) << "frame " << frame;
    EXPECT_EQ(StartsOf(SoundId::LevelWon).size(), 1u);
    // The last play sound is the win; the screens' sounds (the HUD closing, the results opening) follow it.
    auto last = std::find_if(starts_.rbegin(), starts_.rend(), [](const Start& s) {
        return s.id != SoundId::ScreenOpen && s.id != SoundId::UiBack && s.id != SoundId::UiTick && s.id != SoundId::UiConfirm;
    });
    ASSERT_NE(last, starts_.rend());
    EXPECT_EQ(last->id, SoundId::LevelWon);

    director->Restart(false);
    Engine::RunFrames(40);
    ASSERT_TRUE(SceneLoader::ActivatePendingScene());
    Engine::RunFrame();
    Ref<GameDirector> second = GameDirector::Instance();
    ASSERT_NE(second.get(), director.get());
    ASSERT_TRUE(second->IsRestart());
    starts_.clear();
    bool loaded = false;
    second->LevelLoaded.Add([&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }, 60));
    RunUntil([] { return false; }, 60);
    EXPECT_TRUE(StartsOf(SoundId::LevelIntro).empty());
}

// The steps sound on the sample of their beat, not in the frame that passed it: in the soundtrack
// every step sound (a click on its first sample; everything else silent) begins within one sample of
// a beat the clock passed, at frame lengths that never divide the beat.
TEST_F(PlaySceneSoundTest, StepSoundsBeginOnTheSampleOfTheirBeatInTheSoundtrack) {
    SoundBank::SetClipLoader([](const std::string& name) -> Strong<AudioClip> {
        std::vector<float> data(4800, 0.0f);
        const bool step = name.find("step_") != std::string::npos || name.find("hop_") != std::string::npos ||
                          name.find("jump_") != std::string::npos;
        if (step) data[0] = 0.5f;
        return AudioClip::FromFloat(name, 1, Mixer::kSampleRate, std::move(data));
    });
    const std::filesystem::path wav = std::filesystem::path(data_->str()) / "soundtrack.wav";
    Engine::Shutdown();
    EngineOptions options;
    options.persistentDataPath = data_->str();
    options.frameSeconds = 1.0 / 47.0;
    options.audioRecordingPath = wav.string();
    Engine::Boot(std::move(options));
    PlayScene::Register();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(static_cast<bool>(director));
    // Where each beat lies on the audio clock, as the clock passes it.
    struct Beats : BeatListener {
        Ref<BeatClock> clock;
        std::vector<long long> samples;
        void Started(float) override {}
        void Stopped() override {}
        void Beat(int, float time) override {
            samples.push_back(std::llround(clock->DspTimeOf(time) * Mixer::kSampleRate));
        }
        void BeatEntered(int, float) override {}
        void BeatLeft(int, float) override {}
    };
    auto beats = std::make_shared<Beats>();
    beats->clock = director->beatClock;
    director->beatClock->AddListener(beats);
    Ref<GameObject> runner = GameObject::Create("Runner");
    runner->AddComponent<PlayDriver>()->director = director;
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 47 * 120));
    ASSERT_TRUE(Engine::mixer()->StopRecording());

    const WavReadResult read = Wav::ReadFile(wav);
    ASSERT_TRUE(read.ok()) << read.error;
    const std::span<const std::int16_t> pcm = read.clip->pcm16Data();
    ASSERT_FALSE(beats->samples.empty());
    auto isStep = [](const std::string& name) {
        return name.find("step_") != std::string::npos || name.find("hop_") != std::string::npos ||
               name.find("jump_") != std::string::npos;
    };
    // Each step sound the mixer began: its click is in the recording (sample 0 of which is sample 0 of
    // the audio clock) right there, and a beat lies within one sample of it.
    std::size_t steps = 0;
    for (const MixerStart& start : Engine::mixer()->starts()) {
        if (!start.clip || !isStep(start.clip->name()) || start.clipPosition != 0.0) continue;
        ++steps;
        const long long at = start.sample;
        ASSERT_GT(at, 0);
        ASSERT_LT(static_cast<std::size_t>(2 * at), pcm.size());
        EXPECT_NE(pcm[static_cast<std::size_t>(2 * at)], 0) << "no click at sample " << at;
        long long nearest = beats->samples.front();
        for (long long b : beats->samples)
            if (std::llabs(b - at) < std::llabs(nearest - at)) nearest = b;
        EXPECT_LE(std::llabs(at - nearest), 1)
            << "a step sound at sample " << at << ", its beat at " << nearest;
    }
    EXPECT_GT(steps, 10u);
}

}  // namespace
}  // namespace quorvel
