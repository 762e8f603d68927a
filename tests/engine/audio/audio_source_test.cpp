// AudioClip shapes and sample read-out; AudioSource play state over the audio clock, the call log,
// setting ranges and the source copy.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using Kind = AudioSourceCall::Kind;

// samples() counts frames, not single values: eight values over two channels make four, and four
// at 4 Hz last one second.
TEST(AudioClip, Pcm16ClipKnowsItsShapeAndReadsOutAsFloat) {
    // Two channels, four frames at 4 Hz: one second.
    Strong<AudioClip> clip = AudioClip::FromPcm16("beep", 2, 4, {0, 16384, -32768, 32767, 1, 2, 3, 4});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 4);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->format(), AudioSampleFormat::Pcm16);

    // Room for four floats is two stereo frames, left and right interleaved. Values are divided by
    // 32768, so 16384 reads as 0.5 and -32768 as exactly -1.
    std::vector<float> out(4);
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    std::vector<float> tail(2);
    // The offset is in frames as well: 3 is the last of the four frames and just fills the two
    // floats, while 4 is already past the end.
    EXPECT_TRUE(clip->GetData(tail, 3));
    EXPECT_FALSE(clip->GetData(tail, 4));  // past the end: nothing written
    EXPECT_FALSE(clip->GetData(tail, -1));
}

// No channels, no frequency, a partial frame and a negative length each give an empty handle and
// one logged error, so a caller has to test the result before using it.
TEST(AudioClip, BadShapesGiveNoClipAndAnError) {
    LogCapture log;
    EXPECT_FALSE(AudioClip::FromFloat("a", 0, 44100, {}));
    EXPECT_FALSE(AudioClip::FromFloat("b", 1, 0, {}));
    EXPECT_FALSE(AudioClip::FromPcm16("c", 2, 44100, {1, 2, 3}));  // a frame and a half
    EXPECT_FALSE(AudioClip::Create("d", -1, 1, 44100));
    EXPECT_EQ(log.Count(LogType::Error), 4u);
    Strong<AudioClip> silent = AudioClip::Create("e", 48000, 1, 48000);
    ASSERT_TRUE(silent);
    EXPECT_FLOAT_EQ(silent->length(), 1.0f);
}

class AudioSourceTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        source_ = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // 100 frames at 100 Hz, so positions in the clip read directly as seconds.
        oneSecond_ = AudioClip::Create("one-second", 100, 1, 100);
        At(10.0);
    }
    // Moves the audio clock by hand without running a frame. Play state and time are worked out
    // from this clock when asked for, so most tests here need no engine update.
    static void At(double dsp) { Engine::world().time().dspTime = dsp; }

    Ref<AudioSource> source_;
    Strong<AudioClip> oneSecond_;
};

TEST_F(AudioSourceTest, PlayRunsForTheClipLengthAndLoopingWrapsTheTime) {
    source_->SetClip(oneSecond_);
    source_->Play();
    At(10.25);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.25f, 1e-5);
    // The end is exclusive: started at 10.0, the one-second clip is over at exactly 11.0, and the
    // time goes back to zero instead of staying at the end.
    At(11.0);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);

    source_->SetLoop(true);
    source_->Play();
    // Started again at 11.0, 2.5 s have passed; two whole loops drop out and 0.5 s remains.
    At(13.5);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.5f, 1e-5);
}

TEST_F(AudioSourceTest, ScheduledPlayStartsAtItsTimeAndAPastTimeStartsNow) {
    source_->SetClip(oneSecond_);
    source_->PlayScheduled(12.0);
    // A source waiting for its scheduled start does not count as playing, and its time stays at
    // zero until then.
    At(11.9);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);
    At(12.5);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.5f, 1e-5);
    At(13.0);
    EXPECT_FALSE(source_->isPlaying());

    // The clock stands at 13.0, so the start is moved up to that. Kept at 5.0, the one-second clip
    // would have been over long ago.
    source_->PlayScheduled(5.0);
    EXPECT_DOUBLE_EQ(source_->startDspTime(), 13.0);
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionPlayOrUnPauseResumesStopRewinds) {
    source_->SetClip(oneSecond_);
    source_->Play();
    At(10.4);
    source_->Pause();
    // The 9.6 s spent paused do not count: the position stays at 0.4 and goes on from there when
    // resumed at 20.0.
    At(20.0);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.4f, 1e-5);
    source_->Play();  // on a paused source: resumes
    At(20.1);
    EXPECT_NEAR(source_->time(), 0.5f, 1e-5);
    source_->Pause();
    source_->UnPause();
    At(20.3);
    EXPECT_NEAR(source_->time(), 0.7f, 1e-5);
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);
    source_->UnPause();  // not paused: nothing
    EXPECT_FALSE(source_->isPlaying());

    // A time set while stopped is where the next play begins.
    source_->SetTime(0.75f);
    source_->Play();
    At(20.35);
    EXPECT_NEAR(source_->time(), 0.8f, 1e-5);

    // The log keeps each call, even the UnPause that had no effect, with the clock at the time of
    // the call. For SetTime the argument is the position asked for.
    const std::vector<AudioSourceCall>& calls = source_->calls();
    std::vector<Kind> kinds;
    for (const AudioSourceCall& c : calls)
        kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Play, Kind::Pause, Kind::Play, Kind::Pause, Kind::UnPause,
                                        Kind::Stop, Kind::UnPause, Kind::SetTime, Kind::Play}));
    EXPECT_DOUBLE_EQ(calls[1].dspTime, 10.4);
    EXPECT_DOUBLE_EQ(calls[7].argument, 0.75);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnADisabledSource) {
    // Off, so that a start can only come from the Play calls below.
    source_->SetPlayOnAwake(false);
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->calls().size(), 1u);  // the call is still recorded

    source_->SetClip(oneSecond_);
    source_->SetEnabled(false);
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "disabled"));

    source_->SetEnabled(true);
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    source_->gameObject().SetActive(false);  // deactivating stops it
    // Activating the object again does not resume what deactivating it stopped; it takes another
    // Play.
    source_->gameObject().SetActive(true);
    EXPECT_FALSE(source_->isPlaying());

    source_->Play();
    source_->SetClip(AudioClip::Create("other", 100, 1, 100));  // a new clip stops the source
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SettersClampToTheirRangesAndIgnoreNonFiniteValues) {
    // One row is a setter, the getter that reads it back, the value passed in and the value
    // expected. Member pointers let a single loop cover all the settings.
    struct Case {
        void (AudioSource::*set)(float);
        float (AudioSource::*get)() const;
        float in;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {&AudioSource::SetVolume, &AudioSource::volume, 1.5f, 1.0f},
        {&AudioSource::SetVolume, &AudioSource::volume, -0.5f, 0.0f},
        {&AudioSource::SetPitch, &AudioSource::pitch, 4.0f, 3.0f},
        {&AudioSource::SetPanStereo, &AudioSource::panStereo, -2.0f, -1.0f},
        {&AudioSource::SetSpatialBlend, &AudioSource::spatialBlend, 2.0f, 1.0f},
        {&AudioSource::SetReverbZoneMix, &AudioSource::reverbZoneMix, 2.0f, 1.1f},
        {&AudioSource::SetDopplerLevel, &AudioSource::dopplerLevel, 9.0f, 5.0f},
        {&AudioSource::SetMinDistance, &AudioSource::minDistance, -1.0f, 0.0f},
        {&AudioSource::SetMaxDistance, &AudioSource::maxDistance, 15.0f, 15.0f},
        {&AudioSource::SetPitch, &AudioSource::pitch, nan, 3.0f},  // keeps the earlier value
    };
    // The rows run in order on the same source, and the last one depends on it: NaN must leave the
    // pitch at the 3.0 an earlier row clamped it to.
    for (const Case& c : cases) {
        ((*source_).*c.set)(c.in);
        EXPECT_FLOAT_EQ(((*source_).*c.get)(), c.expected) << "input " << c.in;
    }
    // Only the NaN is warned about; clamping a finite value is silent.
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
}

TEST_F(AudioSourceTest, InstantiateCopiesTheSettingsAndAPlayOnAwakeCopyStarts) {
    GameObject& parent = *GameObject::Create("Pool");
    source_->SetClip(oneSecond_);
    source_->SetPlayOnAwake(true);
    source_->SetVolume(0.3f);
    source_->SetRolloffMode(AudioRolloffMode::Custom);
    source_->SetCustomCurve(AudioSourceCurveType::CustomRolloff, AnimationCurve::Linear(0, 1, 1, 0));
    source_->Play();

    Ref<AudioSource> copy = Instantiate(source_, &parent.transform());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source_.get());
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    // The copy shares the clip and does not duplicate it, as both handles compare equal.
    EXPECT_EQ(copy->clip(), oneSecond_);
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_EQ(copy->rolloffMode(), AudioRolloffMode::Custom);
    // The length of a curve is its number of keys: two for the linear one, none for a curve that
    // was never set.
    EXPECT_EQ(copy->GetCustomCurve(AudioSourceCurveType::CustomRolloff).length(), 2);
    EXPECT_EQ(copy->GetCustomCurve(AudioSourceCurveType::Spread).length(), 0);
    ASSERT_EQ(copy->calls().size(), 1u);  // its own log: the play on awake only
    EXPECT_TRUE(copy->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheSourceOnAVoiceThatGoesWhenTheClipEnds) {
    source_->SetClip(oneSecond_);
    source_->SetVolume(0.8f);
    source_->SetPitch(2.0f);
    Strong<AudioClip> ding = AudioClip::Create("ding", 200, 1, 100);  // 2 s at pitch 1
    source_->PlayOneShot(ding, 0.5f);
    ASSERT_EQ(source_->calls().size(), 1u);
    EXPECT_EQ(source_->calls()[0].kind, Kind::PlayOneShot);
    EXPECT_DOUBLE_EQ(source_->calls()[0].argument, 0.5);
    EXPECT_EQ(source_->clip(), oneSecond_);  // its own clip and state stay
    EXPECT_EQ(source_->playState(), AudioSource::PlayState::Stopped);

    // The one-shot sounds from an AudioSource on a child object of its own, which is why the
    // source itself still reports Stopped.
    ASSERT_EQ(source_->transform().childCount(), 1);
    Ref<AudioSource> voice = source_->transform().GetChild(0)->gameObject().GetComponent<AudioSource>();
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->clip(), ding);
    // The voice volume is the source's times the call's scale, 0.8 * 0.5 = 0.4, while the pitch is
    // taken over as it is.
    EXPECT_FLOAT_EQ(voice->volume(), 0.4f);
    EXPECT_FLOAT_EQ(voice->pitch(), 2.0f);
    EXPECT_EQ(voice->playState(), AudioSource::PlayState::Playing);
    // Pitch 2 halves the two seconds to one, so the voice is still there at 0.9 s and gone by 1.2
    // s. Its reference then tests false, as the component no longer exists.
    Engine::RunSeconds(0.9);  // 2 s of clip at pitch 2
    EXPECT_TRUE(voice);
    Engine::RunSeconds(0.3);
    EXPECT_FALSE(voice);

    source_->SetEnabled(false);
    source_->PlayOneShot(ding);
    // A disabled source creates no voice. Zero children also shows that the finished voice took
    // its object with it.
    EXPECT_EQ(source_->transform().childCount(), 0);
}

}  // namespace
}  // namespace quorvel
