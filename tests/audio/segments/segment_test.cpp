// Beat-quantised scheduling: a fade that waits for its beat in quarter beats, and segmented tracks that
// switch segments at bar starts on the alternative path while the phone build plays the plain clip.
#include <string>
#include <vector>

#include "audio/objects/track_object.h"
#include "tests/audio/manager/sound_scene.h"

namespace quorvel {
namespace {

using SegmentTest = testing::SoundSceneTest;

TEST_F(SegmentTest, AFadeStartsWhenThePositionReachesItsBeat) {
    auto track = TrackObject::Create(bank_->GetTrack(kTrackA)->Apply(), manager_, &manager_->transform(),
                                     kTrackA, false);
    track->Play();
    track->SetSilent(true);
    const float beat = clock_->GetTempo().GetBeatLength();
    track->FadeOnBeat(true, 2, 0.1f);  // two beats after the nearest one (beat 0)
    float firstSound = -1.0f;
    for (int frame = 0; frame < 120 && firstSound < 0.0f; ++frame) {
        Engine::RunFrame();
        if (track->GetVolume() > 0.0f) firstSound = track->GetTime();
    }
    // Beat 2 is the nearest one from 1.5 beats on; the wait is checked every quarter beat.
    EXPECT_GE(firstSound, 1.5f * beat);
    EXPECT_LE(firstSound, 1.75f * beat + 2.0f / 60.0f);
    Engine::RunSeconds(0.3);
    EXPECT_FLOAT_EQ(track->GetVolume(), 1.0f);
}

TEST_F(SegmentTest, SegmentsAdvanceAtBarStartsOnTheAlternativePathOnly) {
    bank_->trackEntries[0]->kind = AudioItem::kFileBackedKind;  // kTrackA: four segments
    for (int platform : {PlatformInfo::kAndroid, PlatformInfo::kPhone}) {
        SoundIdRegistry::ResetForTests();
        PlatformInfo::SetForTests(platform);
        const bool alternative = platform != PlatformInfo::kPhone;
        manager_->Play(kTrackA);
        auto track = Track(kTrackA);
        ASSERT_EQ(track->segments().empty(), !alternative) << platform;

        std::vector<int> indexes;
        for (int beat = 0; beat <= 41; ++beat) {
            track->OnBeat(beat);
            Engine::RunFrame();
            if (alternative && (beat == 1 || (beat - 1) % 8 == 0))
                indexes.push_back(track->currentSegment->index);
        }
        if (alternative) {
            // Beat 1 starts the stopped track; the bars at 9, 17, 25, 33, 41 move round the ring.
            EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 1, 2}));
            EXPECT_EQ(track->segments()[0]->name, "level_a01.wav");
            EXPECT_NE(SoundIdRegistry::PlayingId("level_a02.wav", TrackObject::kSegmentRegistryKind), 0);
            EXPECT_TRUE(track->IsPlaying());
            EXPECT_FALSE(track->source()->isPlaying()) << "the back end plays, not the engine source";
        } else {
            EXPECT_EQ(track->currentSegment, nullptr);
            EXPECT_EQ(SoundIdRegistry::GetId("level_a01.wav", TrackObject::kSegmentRegistryKind), 0);
            EXPECT_TRUE(track->source()->isPlaying()) << "the configured clip plays from the engine source";
        }
        manager_->StopAll();
    }
}

}  // namespace
}  // namespace quorvel
