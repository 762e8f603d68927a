// Audio objects: the volume each kind starts at, the play bookkeeping, and the fade routine (steps,
// completion with a base volume below 1, the fade slots, unscaled time).
#include "audio/objects/audio_object.h"

#include <vector>

#include "audio/objects/effect_object.h"
#include "audio/objects/track_object.h"
#include "tests/audio/manager/sound_scene.h"

namespace quorvel {
namespace {

class AudioObjectTest : public testing::SoundSceneTest {
  protected:
    std::shared_ptr<TrackObject> NewTrack(int id = kTrackA) {
        return TrackObject::Create(bank_->GetTrack(id)->Apply(), manager_, &manager_->transform(), id, false);
    }
    std::shared_ptr<EffectObject> NewEffect(int id = kEffect) {
        return EffectObject::Create(bank_->GetSound(id)->Apply(), manager_, &manager_->transform(), id);
    }
    std::shared_ptr<MusicClipObject> NewMusicClip() {
        Ref<AudioSource> configured = bank_->GetSound(SoundId::LevelIntro)->Apply();
        configured->SetVolume(0.8f);
        return MusicClipObject::Create(configured, manager_, &manager_->transform(), kClip);
    }
    void CountFadeFinished() {
        AudioObject::FadeFinished.Add([this] { ++fadeFinished_; });
    }
    int fadeFinished_ = 0;
};

TEST_F(AudioObjectTest, EachKindStartsAtItsCategoryVolumeAndSilentWhileMuted) {
    facade_->SetMusicVolume(0.5f);
    facade_->SetSoundVolume(0.25f);
    facade_->SetMasterVolume(0.8f);
    for (bool muted : {false, true}) {
        AudioObject::SetMusicMuted(muted);
        const float m = muted ? 0.0f : 1.0f;
        auto track = NewTrack();
        auto effect = NewEffect();
        auto clip = NewMusicClip();
        EXPECT_FLOAT_EQ(track->GetVolume(), m * 0.5f * 0.8f) << "muted " << muted;
        // Effects and music clips follow the sound volume, not the music volume.
        EXPECT_FLOAT_EQ(effect->GetVolume(), m * 0.25f * 0.8f * kEffectBase) << "muted " << muted;
        EXPECT_FLOAT_EQ(clip->GetVolume(), m * 0.25f * 0.8f * 0.8f) << "muted " << muted;
        EXPECT_FLOAT_EQ(effect->baseVolume(), kEffectBase);
        EXPECT_TRUE(track->IsStopped());
        EXPECT_FALSE(effect->IsStopped());
    }
}

TEST_F(AudioObjectTest, PlayingFollowsTheBookkeeping) {
    // Stopped is not playing, also in the first moments of the run while now < 0 + its length.
    auto stopped = NewEffect();
    stopped->Play();
    stopped->Stop();
    EXPECT_FALSE(stopped->IsPlaying());

    // A looping track that is neither paused nor stopped plays, whatever its source says.
    auto track = NewTrack();
    track->Play();
    track->source()->Stop();
    EXPECT_TRUE(track->IsPlaying());
    track->Pause();
    EXPECT_FALSE(track->IsPlaying());
    track->Play();
    track->Stop();
    EXPECT_FALSE(track->IsPlaying());

    // A one-shot scheduled for later counts from its start time until its length has passed.
    auto effect = NewEffect();
    effect->PlayScheduled(1.0f);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_FALSE(effect->source()->isPlaying());
    Engine::RunSeconds(1.4);
    EXPECT_TRUE(effect->IsPlaying());
    Engine::RunSeconds(0.2);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(AudioObjectTest, PauseAndResumeKeepThePlayedTime) {
    auto effect = NewEffect();
    effect->Play();
    Engine::RunSeconds(0.5);
    effect->Pause();
    Engine::RunSeconds(0.25);
    effect->Pause();  // the span between the two pauses counts as played
    Engine::RunSeconds(1.0);
    effect->Play();  // resumes: the start time is not reset to now
    EXPECT_FALSE(effect->IsPaused());
    EXPECT_NEAR(effect->GetTime(), 0.75f, 0.02f);
    EXPECT_EQ(effect->source()->playState(), AudioSource::PlayState::Playing);
}

TEST_F(AudioObjectTest, FadeInWithBaseBelowOneReachesTheTargetOnceOnUnscaledTime) {
    facade_->SetMusicVolume(0.5f);
    facade_->SetSoundVolume(0.4f);
    bank_->trackEntries[0]->settings.volume = 0.6f;  // the track's base volume
    struct Case {
        std::shared_ptr<AudioObject> object;
        float base;
        float target;
    };
    std::shared_ptr<AudioObject> track = NewTrack();
    std::shared_ptr<AudioObject> effect = NewEffect();
    const std::vector<Case> cases = {{track, 0.6f, 0.5f}, {effect, kEffectBase, 0.4f}};
    CountFadeFinished();
    Time::SetTimeScale(0.0f);
    for (const Case& c : cases) {
        fadeFinished_ = 0;
        EXPECT_FLOAT_EQ(c.object->baseVolume(), c.base);
        c.object->Play();
        c.object->SetSilent(true);
        c.object->FadeOnBeat(true, 0, 0.5f);
        std::vector<float> steps;
        for (int frame = 0; frame < 60; ++frame) {
            Engine::RunFrame();
            if (steps.empty() || steps.back() != c.object->GetVolume())
                steps.push_back(c.object->GetVolume());
        }
        // The base volume counts once, and the fade ends: a later change is not overwritten.
        EXPECT_FLOAT_EQ(c.object->GetVolume(), c.base * c.target);
        EXPECT_EQ(fadeFinished_, 1);
        EXPECT_LE(steps.size(), 5u) << "the volume moves in about three steps";
        EXPECT_GE(steps.size(), 3u);
        c.object->SetVolume(0.1f);
        Engine::RunFrames(10);
        EXPECT_FLOAT_EQ(c.object->GetVolume(), c.base * 0.1f);
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioObjectTest, ALaterFadeInTakesTheSlot) {
    CountFadeFinished();
    auto first = NewEffect(kEffect);
    auto second = NewEffect(kOtherEffect);
    for (auto& e : {first, second}) {
        e->Play();
        e->SetSilent(true);
    }
    first->FadeOnBeat(true, 0, 1.0f);
    Engine::RunFrames(3);
    const float firstLevel = first->GetVolume();
    EXPECT_GT(firstLevel, 0.0f);
    second->FadeOnBeat(true, 0, 1.0f);
    Engine::RunSeconds(1.5);
    // The first routine ended at its next step, leaving the volume where it was.
    EXPECT_FLOAT_EQ(first->GetVolume(), firstLevel);
    EXPECT_FLOAT_EQ(second->GetVolume(), 1.0f);
    EXPECT_EQ(fadeFinished_, 1);
}

TEST_F(AudioObjectTest, FadeOutEndsSilentAndAnnouncesIt) {
    CountFadeFinished();
    for (float startLevel : {1.0f, 0.0f}) {
        fadeFinished_ = 0;
        auto effect = NewEffect();
        effect->Play();
        effect->SetVolume(startLevel);
        effect->FadeOnBeat(false, 0, 0.3f);
        Engine::RunFrames(3);
        if (startLevel > 0.0f) {
            EXPECT_GT(effect->GetVolume(), 0.0f) << "still fading";
        }
        Engine::RunSeconds(0.5);
        EXPECT_FLOAT_EQ(effect->GetVolume(), 0.0f);
        EXPECT_EQ(fadeFinished_, 1) << "from " << startLevel;
    }
}

}  // namespace
}  // namespace quorvel
