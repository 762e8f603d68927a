// Shared by the audio object, sound manager and segment tests: a scene with a bound progress facade, a
// sound bank holding a few synthetic entries, a beat clock at 177 BPM and a sound manager.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/sound_bank.h"
#include "audio/manager/sound_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/beat/beat_clock.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

// Builds a small audio world before each test and clears the shared state again afterwards. SetUp
// resets the static registries first, then creates the save objects, the bank with its entries,
// the beat clock and last the sound manager, and runs one frame. Tests then read or change bank
// entries, play through the manager, and find the resulting objects with Track and Effect. The
// platform override and the registries outlive a single test, so TearDown resets them before the
// engine goes down.
class SoundSceneTest : public EngineTest {
  protected:
    static constexpr int kTrackA = TrackId::Level1;
    static constexpr int kTrackB = TrackId::Level2;
    static constexpr int kEffect = SoundId::Coin;
    static constexpr int kOtherEffect = SoundId::Pickup;
    static constexpr int kClip = MusicClipId::IntroJingle;
    // Below 1 so that a missing or doubled factor shows: at a sound volume of 0.4 the effect must
    // reach 0.2, not 0.4 or 0.1.
    static constexpr float kEffectBase = 0.5f;  // the bank volume of kEffect

    void SetUp() override {
        EngineTest::SetUp();
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));
        SoundBank::ResetForTests();
        SoundIdRegistry::ResetForTests();
        AudioObject::ResetStatics();
        PlatformInfo::SetForTests(PlatformInfo::kPhone);

        Ref<GameObject> root = GameObject::Create("Managers");
        Ref<SaveManager> save = root->AddComponent<SaveManager>();
        facade_ = root->AddComponent<ProgressFacade>();
        facade_->SetSaveManager(save);

        bank_ = GameObject::Create("Sound Bank")->AddComponent<SoundBank>();
        // Tests edit the kTrackA entry as trackEntries[0], so it must be added first.
        AddTrack(kTrackA, 4.0f, true);
        AddTrack(kTrackB, 4.0f, true);
        AddEffect(kEffect, 0.5f, kEffectBase);
        AddEffect(kOtherEffect, 0.5f, 1.0f);
        // The music clip below names this sound, and tests fetch it from the bank to build a music
        // clip object, so it needs an effect entry.
        AddEffect(SoundId::LevelIntro, 0.5f, 1.0f);
        auto clip = std::make_shared<MusicClipEntry>();
        clip->id = kClip;
        clip->soundId = SoundId::LevelIntro;
        clip->volume = 0.8f;
        bank_->musicClipEntries.push_back(clip);

        clock_ = GameObject::Create("Beat Clock")->AddComponent<BeatClock>();
        clock_->SetTempo(TempoInfo(177.0f));
        manager_ = GameObject::Create("Sound Manager")->AddComponent<SoundManager>();
        Engine::RunFrame();
    }

    void TearDown() override {
        AudioObject::ResetStatics();
        PlatformInfo::SetForTests(std::nullopt);
        SoundIdRegistry::ResetForTests();
        SoundBank::ResetForTests();
        EngineTest::TearDown();
    }

    static Strong<AudioClip> Clip(const char* name, float seconds) {
        // The length is counted in samples: 0.5 s gives 24000 at 48000 per second, and the cast
        // drops any fraction.
        return AudioClip::Create(name, static_cast<int>(seconds * 48000.0f), 1, 48000);
    }

    void AddTrack(int id, float seconds, bool loop, int kind = AudioItem::kPlainKind) {
        auto entry = std::make_shared<TrackEntry>();
        entry->id = id;
        entry->kind = kind;
        entry->clip = Clip("track", seconds);
        entry->fileBackedClip = entry->clip;
        entry->settings.loop = loop;
        // Plain tracks get segment data too, so a test only has to change kind; base name and
        // count lead to names such as level_a01.wav.
        entry->segmentBaseName = "level_a";
        entry->folder = "level_a";
        entry->segmentCount = 4;
        bank_->trackEntries.push_back(entry);
    }

    void AddEffect(int id, float seconds, float volume) {
        auto entry = std::make_shared<SoundEffectEntry>();
        entry->id = id;
        entry->clip = Clip("effect", seconds);
        entry->settings.volume = volume;
        entry->settings.pitch = 1.25f;
        bank_->effectEntries.push_back(entry);
    }

    // The newest object of the id, or none.
    std::shared_ptr<TrackObject> Track(int id) const {
        std::shared_ptr<TrackObject> found;
        // No early exit: the last match in the list wins, and without a match the pointer stays
        // null.
        for (const auto& t : manager_->tracks())
            if (t->trackId == id) found = t;
        return found;
    }
    std::shared_ptr<EffectObject> Effect(int id) const {
        std::shared_ptr<EffectObject> found;
        for (const auto& e : manager_->effects())
            if (e->soundId == id) found = e;
        return found;
    }

    Ref<ProgressFacade> facade_;
    Ref<SoundBank> bank_;
    Ref<BeatClock> clock_;
    Ref<SoundManager> manager_;
};

}  // namespace quorvel::testing
