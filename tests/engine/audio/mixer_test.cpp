// Mixer: sample-exact starts, mixing, volume and pan, pitch and resampling, pause/resume/loop as heard,
// the frame clock with its carried fraction, and a clock moved from outside.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class MixerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        mixer_ = Engine::mixer();
        ASSERT_NE(mixer_, nullptr);
        // These check the voices' own arithmetic, sample for sample; the master bus has its own tests.
        mixer_->SetMasterBusEnabled(false);
        mixer_->StartCapture();
    }

    Ref<AudioSource> Source(Strong<AudioClip> clip) {
        Ref<AudioSource> source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(std::move(clip));
        return source;
    }
    // Frame k holds (k + 1) / 10000: every frame is told apart, and none is zero.
    static Strong<AudioClip> Ramp(int frames, int rate = Mixer::kSampleRate) {
        std::vector<float> data(static_cast<std::size_t>(frames));
        for (int k = 0; k < frames; ++k)
            data[static_cast<std::size_t>(k)] = static_cast<float>(k + 1) / 10000.0f;
        return AudioClip::FromFloat("ramp", 1, rate, std::move(data));
    }
    static Strong<AudioClip> Constant(float value, int frames = 4800) {
        return AudioClip::FromFloat("constant", 1, Mixer::kSampleRate,
                                    std::vector<float>(static_cast<std::size_t>(frames), value));
    }
    // The captured left and right sample at an absolute output sample.
    float Left(long long sample) const { return At(sample, 0); }
    float Right(long long sample) const { return At(sample, 1); }
    float At(long long sample, int channel) const {
        const long long i = (sample - mixer_->captureStartSample()) * 2 + channel;
        const auto captured = mixer_->captured();
        if (i < 0 || i >= static_cast<long long>(captured.size())) return -99.0f;
        return captured[static_cast<std::size_t>(i)];
    }
    long long FirstNonZero() const {
        const auto captured = mixer_->captured();
        for (std::size_t i = 0; i < captured.size(); i += 2)
            if (captured[i] != 0.0f) return mixer_->captureStartSample() + static_cast<long long>(i / 2);
        return -1;
    }

    Mixer* mixer_ = nullptr;
};

TEST_F(MixerTest, ScheduledAndImmediateStartsLandOnTheExactSample) {
    Engine::RunFrames(3);
    // Times between samples round to the nearest one; each source is told apart by its level.
    const double times[] = {0.5, 1.0 / 3.0, 0.123456, 0.0651, 0.2 + 0.4 / Mixer::kSampleRate};
    std::vector<Ref<AudioSource>> sources;
    for (std::size_t i = 0; i < std::size(times); ++i) {
        sources.push_back(Source(Constant(0.1f * static_cast<float>(i + 1), 10)));
        sources.back()->PlayScheduled(times[i]);
    }
    Engine::RunFrame();
    EXPECT_FALSE(sources[0]->isPlaying());
    Engine::RunSeconds(0.6);

    std::map<float, long long> firstByLevel;
    const auto captured = mixer_->captured();
    for (std::size_t i = 0; i < captured.size(); i += 2)
        if (captured[i] != 0.0f) firstByLevel.try_emplace(captured[i], mixer_->captureStartSample() + i / 2);
    for (std::size_t i = 0; i < std::size(times); ++i) {
        const long long expected = std::llround(times[i] * Mixer::kSampleRate);
        EXPECT_EQ(firstByLevel[0.1f * static_cast<float>(i + 1)], expected) << "scheduled at " << times[i];
    }
    std::vector<long long> logged;
    for (const MixerStart& start : mixer_->starts())
        logged.push_back(start.sample);
    EXPECT_EQ(logged, (std::vector<long long>{3125, 5926, 9600, 16000, 24000}));

    // Play() in a frame starts at the next rendered sample, the one the clock stands at.
    mixer_->StartCapture();
    Ref<AudioSource> now = Source(Ramp(1000));
    const long long at = std::llround(AudioSettings::dspTime() * Mixer::kSampleRate);
    EXPECT_EQ(at, mixer_->renderedSamples());
    now->Play();
    EXPECT_TRUE(now->isPlaying());
    Engine::RunFrames(2);
    EXPECT_EQ(FirstNonZero(), at);
    // Every clip frame is heard once, in order, and then nothing.
    for (int k = 0; k < 1000; ++k)
        ASSERT_FLOAT_EQ(Left(at + k), static_cast<float>(k + 1) / 10000.0f) << k;
    EXPECT_EQ(Left(at + 1000), 0.0f);
    EXPECT_FALSE(now->isPlaying());
    EXPECT_EQ(mixer_->voiceCount(), 0);

    // The start log keeps no clip alive.
    std::weak_ptr<AudioClip> clip = now->clip().shared();
    now->SetClip({});
    EXPECT_TRUE(clip.expired());
    EXPECT_TRUE(mixer_->starts().back().clip.IsNull());
}

TEST_F(MixerTest, SourcesAddUpAndVolumeAndPanShapeEachSide) {
    struct Case {
        float volume, pan, left, right;
    };
    // A centred source plays at full level on both sides; a pan turns the far side down.
    const Case cases[] = {{1.0f, 0.0f, 0.5f, 0.5f},  {0.5f, 0.0f, 0.25f, 0.25f}, {1.0f, -1.0f, 0.5f, 0.0f},
                          {1.0f, 0.5f, 0.25f, 0.5f}, {0.8f, -0.25f, 0.4f, 0.3f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Ref<AudioSource> source = Source(Constant(0.5f));
        source->SetVolume(c.volume);
        source->SetPanStereo(c.pan);
        source->Play();
        Engine::RunFrame();
        const auto frame = mixer_->frameBuffer();
        ASSERT_EQ(frame.size(), 1600u);
        EXPECT_FLOAT_EQ(frame[0], c.left) << c.volume << " " << c.pan;
        EXPECT_FLOAT_EQ(frame[1], c.right) << c.volume << " " << c.pan;
        EXPECT_FLOAT_EQ(frame[1598], c.left);
        source->Stop();
    }

    // Two sources add; a stereo clip keeps its sides; the sum is clamped to full scale.
    Ref<AudioSource> a = Source(Constant(0.25f));
    Ref<AudioSource> b =
        Source(AudioClip::FromFloat("stereo", 2, 48000, std::vector<float>{0.5f, -0.25f, 0.5f, -0.25f}));
    b->SetLoop(true);
    a->Play();
    b->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[0], 0.75f);
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[1], 0.0f);
    Ref<AudioSource> c = Source(Constant(0.5f));
    c->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[0], 1.0f);  // 1.25, clamped
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[1], 0.5f);

    // A volume change ramps over one frame and then holds.
    a->SetVolume(0.0f);
    Engine::RunFrame();
    EXPECT_GT(mixer_->frameBuffer()[1], 0.49f);
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[1599], 0.25f);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[0], 1.0f);  // b + c
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[1], 0.25f);
}

TEST_F(MixerTest, PitchAndClipRateResampleAndTheSourceReportsTheMixersPosition) {
    // Pitch 2 reads every other frame and ends in half the time; isPlaying and time say so too.
    Ref<AudioSource> fast = Source(Ramp(2000));
    fast->SetPitch(2.0f);
    const long long at = mixer_->renderedSamples();
    fast->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(Left(at), 0.0001f);
    EXPECT_FLOAT_EQ(Left(at + 1), 0.0003f);
    EXPECT_NEAR(fast->time(), 1600.0 / 48000.0, 1e-6);
    EXPECT_TRUE(fast->isPlaying());
    Engine::RunFrame();
    EXPECT_FALSE(fast->isPlaying());  // 1000 samples in; the clock model alone would say 2000
    EXPECT_FLOAT_EQ(Left(at + 999), 0.1999f);
    EXPECT_EQ(Left(at + 1000), 0.0f);

    // A 24 kHz clip takes two output samples a frame, the second halfway to the next frame.
    mixer_->StartCapture();
    Ref<AudioSource> slow = Source(Ramp(100, 24000));
    const long long at2 = mixer_->renderedSamples();
    slow->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(Left(at2), 0.0001f);
    EXPECT_FLOAT_EQ(Left(at2 + 1), 0.00015f);
    EXPECT_FLOAT_EQ(Left(at2 + 2), 0.0002f);
    EXPECT_FLOAT_EQ(Left(at2 + 198), 0.01f);
    EXPECT_FLOAT_EQ(Left(at2 + 199), 0.005f);  // past the last frame it fades to silence
    EXPECT_EQ(Left(at2 + 200), 0.0f);

    // A negative pitch plays the clip backwards from its end.
    mixer_->StartCapture();
    Ref<AudioSource> back = Source(Ramp(10));
    back->SetPitch(-1.0f);
    const long long at3 = mixer_->renderedSamples();
    back->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(Left(at3), 0.0010f);
    EXPECT_FLOAT_EQ(Left(at3 + 9), 0.0001f);
    EXPECT_EQ(Left(at3 + 10), 0.0f);
}

TEST_F(MixerTest, PauseResumesWhereItStoppedLoopWrapsAndStopSilences) {
    Ref<AudioSource> source = Source(Ramp(2000));
    source->SetLoop(true);
    const long long at = mixer_->renderedSamples();
    source->Play();
    Engine::RunFrame();  // frames 0..799
    source->Pause();
    EXPECT_NEAR(source->time(), 800.0 / 48000.0, 1e-9);
    Engine::RunFrames(2);
    EXPECT_EQ(Left(at + 800), 0.0f);
    EXPECT_EQ(Left(at + 2399), 0.0f);
    const long long resumed = mixer_->renderedSamples();
    source->UnPause();
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(Left(resumed), 0.0801f);         // frame 800 comes next
    EXPECT_FLOAT_EQ(Left(resumed + 1199), 0.2f);     // frame 1999
    EXPECT_FLOAT_EQ(Left(resumed + 1200), 0.0001f);  // and round again
    EXPECT_TRUE(source->isPlaying());

    const std::vector<MixerStart> starts = mixer_->starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].sample, at);
    EXPECT_EQ(starts[0].sourceInstanceId, source->GetInstanceID());
    EXPECT_EQ(starts[0].clip, source->clip());
    EXPECT_EQ(starts[1].sample, resumed);
    EXPECT_NEAR(starts[1].clipPosition, 800.0 / 48000.0, 1e-9);

    source->Stop();
    Engine::RunFrame();
    EXPECT_EQ(mixer_->frameBuffer()[0], 0.0f);
    EXPECT_EQ(mixer_->voiceCount(), 0);

    // A destroyed source leaves the mix at the end of its frame.
    Ref<AudioSource> gone = Source(Constant(0.5f));
    gone->Play();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(mixer_->frameBuffer()[0], 0.5f);
    Destroy(Ref<GameObject>::FromThis(&gone->gameObject()));
    Engine::RunFrames(2);
    EXPECT_EQ(mixer_->frameBuffer()[0], 0.0f);
    EXPECT_EQ(mixer_->voiceCount(), 0);
}

TEST_F(MixerTest, EachFrameRendersItsDurationAndTheClockCountsSamples) {
    struct Case {
        double frameSeconds;
        int frames;
        long long samples;
    };
    // 1/144 s is 333⅓ samples: the fraction carries, so 144 frames are exactly one second.
    const Case cases[] = {{1.0 / 60.0, 600, 480000}, {1.0 / 144.0, 144, 48000}, {0.1, 7, 33600}};
    for (const Case& c : cases) {
        Reboot(c.frameSeconds);
        Mixer* mixer = Engine::mixer();
        long long previous = 0;
        for (int i = 0; i < c.frames; ++i) {
            Engine::RunFrame();
            const long long step = mixer->renderedSamples() - previous;
            previous = mixer->renderedSamples();
            ASSERT_EQ(static_cast<long long>(mixer->frameBuffer().size()), 2 * step);
            ASSERT_LE(std::abs(static_cast<double>(step) - c.frameSeconds * 48000.0), 1.0);
            ASSERT_EQ(AudioSettings::dspTime(), static_cast<double>(previous) / 48000.0);
        }
        EXPECT_EQ(mixer->renderedSamples(), c.samples) << c.frameSeconds;
    }
}

TEST_F(MixerTest, AClockMovedFromOutsideIsFollowedAndWithoutAMixerFramesDriveIt) {
    Engine::world().time().dspTime = 5.0;
    Ref<AudioSource> source = Source(Constant(0.5f, 10));
    source->PlayScheduled(5.5);
    Engine::RunFrame();
    EXPECT_EQ(mixer_->renderedSamples(), 240800);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 240800.0 / 48000.0);
    Engine::RunSeconds(0.6);
    ASSERT_EQ(mixer_->starts().size(), 1u);
    EXPECT_EQ(mixer_->starts()[0].sample, 264000);
    EXPECT_EQ(FirstNonZero(), 264000);

    // A start far beyond any run is never reached, and nothing breaks on the way.
    Ref<AudioSource> far = Source(Constant(0.5f, 10));
    far->PlayScheduled(1e300);
    Engine::RunFrames(2);
    EXPECT_FALSE(far->isPlaying());
    EXPECT_EQ(mixer_->frameBuffer()[0], 0.0f);

    // Booted without audio, the world's frame clock advances dspTime as before.
    Engine::Shutdown();
    EngineOptions options;
    options.persistentDataPath = data_->str();
    options.audio = false;
    Engine::Boot(std::move(options));
    EXPECT_EQ(Engine::mixer(), nullptr);
    EXPECT_EQ(Mixer::Current(), nullptr);
    Engine::RunFrames(3);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 3.0 / 60.0);
    EXPECT_FALSE(Engine::world().time().dspDrivenExternally);
}

}  // namespace
}  // namespace quorvel
