// SoundManager: the track entering on the beat, volumes following the saved settings, one effect start
// per frame, replacing and dropping track objects, muting, focus, and music clips read from WAV files.
#include "audio/manager/sound_manager.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/io/files.h"
#include "tests/audio/manager/sound_scene.h"

namespace quorvel {
namespace {

using SoundManagerTest = testing::SoundSceneTest;

// Records the dsp time of each beat the clock raises.
struct BeatRecorder : BeatListener {
    // Beat index and dsp time in the order raised, so entry 1 is the second beat, the one the
    // track should enter on.
    std::vector<std::pair<int, double>> beats;
    void Started(float) override {}
    void Stopped() override {}
    void Beat(int index, float) override { beats.emplace_back(index, AudioSettings::dspTime()); }
    void BeatEntered(int, float) override {}
    void BeatLeft(int, float) override {}
};

TEST_F(SoundManagerTest, TheTrackStartsOnTheBeatOneBeatAfterPlayStarts) {
    BeatRecorder recorder;
    // Registered before the clock starts, so that beat 0 is recorded too and positions in the list
    // match beat indices.
    clock_->AddListener(&recorder);
    // Moves the dsp time away from its starting value, so a start computed without the current
    // time would not match.
    Engine::RunFrames(7);
    // As the director does it: the music is asked for, then the clock starts, in one frame.
    const double playDsp = AudioSettings::dspTime();
    const double beat = clock_->GetTempo().GetBeatLength();
    manager_->Play(kTrackA);
    clock_->StartClock();

    Ref<AudioSource> source = Track(kTrackA)->source();
    ASSERT_TRUE(source);
    EXPECT_DOUBLE_EQ(source->startDspTime(), playDsp + beat);
    const int rate = AudioSettings::outputSampleRate();
    EXPECT_EQ(std::llround(source->startDspTime() * rate), std::llround((playDsp + beat) * rate));

    // The first sample falls in the frame in which the clock raises beat 1, not a frame before.
    bool wasPlaying = false;
    // Each pass stores the state before its frame. When the loop ends, wasPlaying is the state
    // just before the frame that raised beat 1, and the source holds the state just after it.
    while (recorder.beats.size() < 2) {
        wasPlaying = source->isPlaying();
        Engine::RunFrame();
    }
    ASSERT_EQ(recorder.beats[1].first, 1);
    EXPECT_FALSE(wasPlaying);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(recorder.beats[1].second, source->startDspTime());
    // The clock can raise a beat only in a frame at or after its time, so it may be late by up to
    // one frame of 1/60 s.
    EXPECT_LT(recorder.beats[1].second - source->startDspTime(), 1.0 / 60.0 + 1e-9);

    // The mixer rendered the first sample at the beat's sample.
    Mixer* mixer = Engine::mixer();
    ASSERT_NE(mixer, nullptr);
    Engine::RunFrame();
    // Stays -1 if the mixer recorded no start for this source, which then fails the comparison
    // below.
    long long first = -1;
    for (const MixerStart& s : mixer->starts())
        if (s.sourceInstanceId == source->GetInstanceID()) first = s.sample;
    EXPECT_NEAR(static_cast<double>(first), std::round((playDsp + beat) * rate), 1.0);
}

TEST_F(SoundManagerTest, WithoutABeatClockTheTrackStartsAtOnce) {
    DestroyImmediate(clock_);
    const double now = AudioSettings::dspTime();
    manager_->Play(kTrackA);
    // Checked without running a frame: with no beat to wait for, the start is the current dsp time
    // exactly.
    EXPECT_DOUBLE_EQ(Track(kTrackA)->source()->startDspTime(), now);
    EXPECT_TRUE(manager_->IsTrackPlaying(kTrackA));
}

TEST_F(SoundManagerTest, VolumesFollowTheSavedSettings) {
    manager_->Play(kTrackA);
    manager_->PlayAt(kEffect);
    // Effects start in a later frame than the request, so frames have to pass before Effect can
    // find this one.
    Engine::RunFrames(2);
    auto track = Track(kTrackA);
    auto effect = Effect(kEffect);
    ASSERT_TRUE(track && effect);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool tracks, effects;  // which sets the change reaches
        float music, sound;    // the category volumes afterwards
    };
    // The steps build on each other. Music 0.5 and then master 0.5 give 0.25 for tracks and 0.5
    // for effects; sound 0.2 then gives 0.2 x 0.5 = 0.1 for effects and leaves tracks at 0.25.
    const std::vector<Step> steps = {
        {"music 0.5", [&] { facade_->SetMusicVolume(0.5f); }, true, false, 0.5f, 1.0f},
        {"master 0.5", [&] { facade_->SetMasterVolume(0.5f); }, true, true, 0.25f, 0.5f},
        {"sound 0.2", [&] { facade_->SetSoundVolume(0.2f); }, false, true, 0.25f, 0.1f},
        {"unused kind 2", [&] { manager_->ApplyCategoryVolume(2); }, false, false, 0.25f, 0.1f},
        {"master off", [&] { facade_->SetMasterVolume(0.0f); }, true, true, 0.0f, 0.0f},
    };
    for (const Step& s : steps) {
        // Marks that only a change reaching the object overwrites.
        track->source()->SetVolume(0.77f);
        effect->source()->SetVolume(0.33f);
        s.change();
        EXPECT_FLOAT_EQ(track->GetVolume(), s.tracks ? s.music : 0.77f) << s.what;
        // An effect also carries its own base level, so its expected volume is the category volume
        // times kEffectBase.
        EXPECT_FLOAT_EQ(effect->GetVolume(), s.effects ? s.sound * kEffectBase : 0.33f) << s.what;
    }
}

TEST_F(SoundManagerTest, AtMostOneEffectStartsEachFrameInRequestOrder) {
    // Both requests for the same effect are accepted because neither has started yet. They play
    // one frame apart, which shows that the 0.12 s limit applies when a sound is asked for, not
    // when it starts.
    manager_->PlayAt(kEffect);
    manager_->PlayAt(kEffect);
    manager_->PlayAt(kOtherEffect, nullptr, 0.9f);
    std::vector<std::size_t> counts;
    std::vector<int> order;
    for (int frame = 0; frame < 5; ++frame) {
        Engine::RunFrame();
        counts.push_back(manager_->effects().size());
        order.push_back(manager_->effects().back()->soundId);
        // The same effect asked for again while the first is under 0.12 s old: nothing.
        if (frame == 0) manager_->PlayAt(kEffect);
    }
    // Three requests start over three frames. The count then stays at 3, so the repeat asked for
    // after the first frame was dropped and not merely delayed.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3, 3}));
    EXPECT_EQ(order[0], kEffect);
    EXPECT_EQ(order[1], kEffect);
    EXPECT_EQ(order[2], kOtherEffect);
    const auto& effects = manager_->effects();
    EXPECT_LT(effects[0]->startTime(), effects[1]->startTime());
    EXPECT_LT(effects[1]->startTime(), effects[2]->startTime());
    EXPECT_FLOAT_EQ(effects[0]->source()->pitch(), 1.25f) << "pitch 4 keeps the bank's";
    EXPECT_FLOAT_EQ(effects[2]->source()->pitch(), 0.9f);
    EXPECT_FALSE(manager_->busy());
}

TEST_F(SoundManagerTest, AFinishedEffectsSourceServesTheNextPlayOfItsSoundAsIfNew) {
    manager_->PlayAt(kEffect, nullptr, 0.9f);
    Engine::RunFrame();
    Ref<AudioSource> first = manager_->effects().back()->source();
    ASSERT_TRUE(first);
    const float startVolume = first->volume();
    // Leaves an odd volume on the source, so the checks below can tell restored settings from
    // leftovers.
    first->SetVolume(0.05f);
    ASSERT_TRUE(Engine::RunUntil([&] { return !manager_->effects().back()->IsPlaying(); }, 600));
    // Counted after the first play has ended, so any object created for the second play would
    // raise the number.
    const std::size_t objects = Engine::world().objectCount();
    manager_->PlayAt(kEffect);
    Engine::RunFrame();
    Ref<AudioSource> second = manager_->effects().back()->source();
    EXPECT_EQ(second, first) << "the same object, not a new copy";
    // The finished entry gives way to the new one instead of staying beside it.
    EXPECT_EQ(manager_->effects().size(), 1u);
    EXPECT_EQ(Engine::world().objectCount(), objects);
    EXPECT_TRUE(second->isPlaying());
    // The bank's settings again, not what the last play left.
    EXPECT_FLOAT_EQ(second->volume(), startVolume);
    EXPECT_FLOAT_EQ(second->pitch(), 1.25f);
    // Just one call is on record although the source has played twice, so its call history starts
    // afresh as well.
    ASSERT_EQ(second->calls().size(), 1u);
    EXPECT_EQ(second->calls()[0].kind, AudioSourceCall::Kind::Play);
    // Another sound gets its own object.
    manager_->PlayAt(kOtherEffect);
    Engine::RunFrame();
    EXPECT_NE(manager_->effects().back()->source(), first);
}

TEST_F(SoundManagerTest, PlayReplacesTheEarlierObjectOfItsIdSoACrossfadeLeavesNoMusicBehind) {
    clock_->StartClock();
    manager_->Play(kTrackA);
    // Lets the first start take effect, so that the second Play has a sounding object to replace.
    Engine::RunSeconds(0.5);
    auto firstA = Track(kTrackA);
    manager_->Play(kTrackA);  // a second start of the same music
    EXPECT_EQ(manager_->tracks().size(), 1u);
    EXPECT_FALSE(firstA->IsPlaying());
    EXPECT_FALSE(firstA->source()->isPlaying());
    manager_->Play(kTrackB, 1, true);
    Engine::RunSeconds(0.5);
    // The old source stops at once but is checked for destruction only after these frames. The
    // reference then tests false.
    EXPECT_FALSE(firstA->source()) << "its source object is destroyed";

    manager_->crossfadeDuration = 0.3f;
    manager_->CrossfadeTo(kTrackB);
    // Five times the 0.3 s fade, so whatever still sounds besides track B was left behind by the
    // crossfade.
    Engine::RunSeconds(1.5);
    for (const auto& t : manager_->tracks()) {
        if (t->trackId == kTrackB) {
            EXPECT_FLOAT_EQ(t->GetVolume(), 1.0f);
        } else if (t->IsPlaying()) {
            EXPECT_TRUE(t->IsSilent()) << "track " << t->trackId << " still sounds";
        }
    }

    // Stopped tracks are dropped at the next play; effects outlive StopAll; the clock keeps ticking
    // over the dropped objects.
    manager_->PlayAt(kEffect);
    // The effect has to start before StopAll, or there would be nothing playing to prove that
    // effects are left alone.
    Engine::RunFrame();
    manager_->StopAll();
    EXPECT_TRUE(Effect(kEffect)->IsPlaying());
    std::vector<Ref<AudioSource>> stoppedEarly;
    // All five rounds happen within one frame, so each start is still pending when StopAll cancels
    // it.
    for (int i = 0; i < 5; ++i) {
        manager_->Play(kTrackA);
        // The source is kept directly because the manager drops the stopped track objects, after
        // which Track could not find them.
        stoppedEarly.push_back(Track(kTrackA)->source());
        manager_->StopAll();  // before the first sample: it must never start
    }
    manager_->Play(kTrackB);
    EXPECT_EQ(manager_->tracks().size(), 1u);
    // Gives the cancelled starts time to come due. A source that has since been destroyed also
    // counts as not playing in the loop below.
    Engine::RunSeconds(1.0);
    EXPECT_TRUE(manager_->IsTrackPlaying(kTrackB));
    for (const auto& source : stoppedEarly)
        EXPECT_FALSE(source && source->isPlaying());
}

TEST_F(SoundManagerTest, MutingSilencesPlayingAndNewObjectsUntilUnmuted) {
    manager_->Play(kTrackA);
    manager_->PlayAt(kEffect);
    Engine::RunFrames(2);
    manager_->SetMuted(true);
    EXPECT_FLOAT_EQ(Track(kTrackA)->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Effect(kEffect)->GetVolume(), 0.0f);
    // Requested while muted: both must come up silent, and the effect must reach its proper volume
    // once the mute ends.
    manager_->PlayAt(kOtherEffect);
    manager_->Play(kTrackB);
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(Effect(kOtherEffect)->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Track(kTrackB)->GetVolume(), 0.0f);
    manager_->SetMuted(false);
    EXPECT_FLOAT_EQ(Track(kTrackA)->GetVolume(), 1.0f);
    // Unmuting gives each object its own level back, kEffectBase here and 1.0 for the other
    // effect, not one common value.
    EXPECT_FLOAT_EQ(Effect(kEffect)->GetVolume(), kEffectBase);
    EXPECT_FLOAT_EQ(Effect(kOtherEffect)->GetVolume(), 1.0f);
}

TEST_F(SoundManagerTest, LosingFocusPausesPlayingMusicAndResumesItThreeFramesAfterReturn) {
    // With no music to pause, losing focus must not set the flag, or the return would try to
    // resume something never paused.
    Engine::world().SendApplicationFocus(false);
    EXPECT_FALSE(manager_->pausedByApplication()) << "no music playing";
    Engine::world().SendApplicationFocus(true);

    manager_->Play(kTrackA);
    Engine::RunFrames(30);
    auto track = Track(kTrackA);
    // The first half used the focus message and this one uses the pause message, so both ways of
    // leaving the application are covered.
    Engine::world().SendApplicationPause(true);
    EXPECT_TRUE(manager_->pausedByApplication());
    EXPECT_TRUE(track->IsPaused());
    EXPECT_FALSE(track->source()->isPlaying());
    Engine::world().SendApplicationPause(false);
    // The flag clears at once, but the track stays paused for two more frames and resumes in the
    // third.
    EXPECT_FALSE(manager_->pausedByApplication());
    Engine::RunFrames(2);
    EXPECT_TRUE(track->IsPaused());
    Engine::RunFrame();
    EXPECT_FALSE(track->IsPaused());
    EXPECT_TRUE(track->source()->isPlaying());
}

TEST_F(SoundManagerTest, MusicClipsLoadFromWavFilesInTheDataFolder) {
    const std::filesystem::path file = std::filesystem::path(SoundManager::MusicClipFolderPath()) /
                                       SoundManager::MusicClipFileName(kClip, FileFormat::Wav);
    ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
    // 4800 mono samples at 48000 Hz make a clip of 0.1 s.
    std::vector<std::int16_t> samples(4800, 1000);
    ASSERT_TRUE(Wav::WriteFile(file, 1, 48000, samples));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool loads;
        LogType logged;
    };
    // The order matters: the two failures come first and must not keep the same id from loading
    // later, and the valid file comes last because the rest of the test plays the clip it leaves
    // in the cache.
    const std::vector<Case> cases = {
        {"missing", [&] { Files::Delete(file); }, false, LogType::Warning},
        {"malformed", [&] { Files::WriteAllText(file, "RIFF....WAVEfmt nonsense"); }, false, LogType::Error},
        {"valid", [&] { Wav::WriteFile(file, 1, 48000, samples); }, true, LogType::Info},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Cleared after preparing the file, so only messages from the load itself are counted.
        log_->Clear();
        manager_->LoadMusic(kClip);
        Engine::RunFrames(2);
        EXPECT_EQ(manager_->IsMusicAvailable(kClip), c.loads) << c.what;
        // Only failures have their message counted: one warning for a missing file, one error for
        // a malformed one.
        if (!c.loads) {
            EXPECT_EQ(log_->Count(c.logged), 1u) << c.what;
        }
    }
    Strong<AudioClip> cached = manager_->clipCache().at(kClip);
    EXPECT_EQ(cached->name(), MusicClipId::Name(kClip));
    EXPECT_EQ(cached->samples(), 4800);

    facade_->SetSoundVolume(0.5f);
    manager_->PlayMusic(kClip);
    // Two frames are about 0.03 s, so the 0.1 s clip is still playing when it is checked.
    Engine::RunFrames(2);
    ASSERT_EQ(manager_->musicClips().size(), 1u);
    const auto& clip = manager_->musicClips().front();
    EXPECT_TRUE(clip->source()->clip() == cached);
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_FLOAT_EQ(clip->GetVolume(), 0.8f * 0.5f) << "the clip's own volume and the effects category";
    EXPECT_TRUE(manager_->IsMusicJustStarted(kClip));
}

}  // namespace
}  // namespace quorvel
