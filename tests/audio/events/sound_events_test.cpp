// SoundEvents against the shipped sound bank and a real sound manager: the intro timing and the
// restart, every game event's sound, the music of each mode, band changes that keep the level music,
// the menu music, advert muting, clip files standing in for sounds, and (un)subscribing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/bank/sound_bank.h"
#include "audio/events/sound_events.h"
#include "audio/manager/sound_manager.h"
#include "audio/variants/variant_picker.h"
#include "core/ball/ball_mover.h"
#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "engine/io/files.h"
#include "engine/object/game_object.h"
#include "fx/effects/celebration_effect.h"
#include "fx/effects/material_scale_helper.h"
#include "model/beat/beat_clock.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "services/ads/advert_manager.h"
#include "services/promo/promo_popup.h"
#include "services/rewards/reward_screen.h"
#include "services/shop/character_shop_screen.h"
#include "services/shop/item_shop_screen.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/screen_args.h"
#include "ui/framework/screen_base.h"
#include "ui/framework/static_event_raiser.h"
#include "ui/play/results_screen.h"

namespace quorvel {
namespace {

// One start noticed by Note. Sharing ownership of the object lets a test still ask whether it
// plays after the manager has dropped it.
struct Heard {
    int id;  // sound id, or music-clip id when `clip`
    bool clip;
    float time;  // unscaled start
    std::shared_ptr<AudioObject> object;
};

// Builds a small scene with a real bank, manager and director. Tests then raise events by hand,
// call Run to let frames pass, and read what started from heard_.
class SoundEventsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An hour is far longer than a test lasts, so the interval does not elapse in the middle
        // of one.
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));
        // The bank, the audio objects and the variant cursors keep process-wide state. It is
        // cleared before anything is built, so the outcome does not depend on which test ran
        // earlier.
        SoundBank::ResetForTests();
        AudioObject::ResetStatics();
        VariantPicker::ResetCursors();
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        // Silent clips in place of the content, long enough to count as playing for a while.
        SoundBank::SetClipLoader(
            [](const std::string& name) { return AudioClip::Create(name, 8000, 1, 8000); });

        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        // The facade gets its save manager before it is published as the instance, so code that
        // reaches it through the instance finds a save behind it.
        facade_->SetSaveManager(save);
        ProgressFacade::SetInstance(facade_);
        bank_ = GameObject::Create("Sound Bank")->AddComponent<SoundBank>();
        // An assertion rather than an expectation: without the bank's entries the sound checks in
        // the tests would mean nothing.
        ASSERT_TRUE(bank_->LoadFromResources());
        clock_ = GameObject::Create("Beat Clock")->AddComponent<BeatClock>();
        clock_->SetTempo(TempoInfo(177.0f));

        director_ = GameObject::Create("Game Director")->AddComponent<GameDirector>();
        director_->SetEnabled(false);  // its level start-up stays out of the way
        director_->ballMover = GameObject::Create("Ball Mover")->AddComponent<BallMover>();
        director_->boardSetup = GameObject::Create("Board")->AddComponent<BoardSetup>();
        director_->beatClock = clock_;

        director_->progress = facade_;

        manager_ = GameObject::Create("Sound Manager")->AddComponent<SoundManager>();
        events_ = GameObject::Create("Sound Events")->AddComponent<SoundEvents>();
        // The tests raise events on the ball mover and the board assigned above, so both have to
        // be in place before the sounds are connected.
        PlayScene::ConnectSounds(*events_, *director_);
        // Three frames (0.05 s at 60 per second) let the new components settle before a test
        // raises its first event.
        Run(0.05f);
    }

    void TearDown() override {
        // These hooks are static. A screen function or clip loader left set here would still
        // answer in the next test.
        SoundEvents::menuScreenName = {};
        SoundBank::SetClipLoader({});
        AudioObject::ResetStatics();
        PlatformInfo::SetForTests(std::nullopt);
        SoundBank::ResetForTests();
        EngineTest::TearDown();
    }

    // Runs frames and notes every effect and music clip that started in them.
    void Run(float seconds) {
        // Rounds up to whole frames at 60 per second: 0.45 s gives 27 and 0.1 s gives 6. The small
        // subtraction stops float error just above a whole number from adding a frame, and even a
        // zero duration runs one.
        const int frames = std::max(1, static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)));
        for (int i = 0; i < frames; ++i) {
            // Looking after each frame, not once at the end, also catches a sound that starts and
            // is dropped again within the same run.
            Engine::RunFrame();
            for (const auto& e : manager_->effects())
                Note(e, e->soundId, false);
            for (const auto& m : manager_->musicClips())
                Note(m, m->musicId, true);
        }
    }
    void Note(const std::shared_ptr<AudioObject>& object, int id, bool clip) {
        // Objects are told apart by pointer, not by id, so two plays of one sound count twice,
        // while one long sound counts once over many frames.
        if (std::find(seen_.begin(), seen_.end(), object) != seen_.end()) return;
        seen_.push_back(object);
        // The time comes from the object itself, so it is the real start even though the object is
        // noticed only after the frame.
        heard_.push_back({id, clip, object->startTime(), object});
    }
    // Returns ids in the order they were noticed. Sound ids and music clip ids are separate sets
    // of numbers, so the flag picks one kind and they are never mixed.
    std::vector<int> HeardIds(bool clip = false) const {
        std::vector<int> out;
        for (const Heard& h : heard_)
            if (h.clip == clip) out.push_back(h.id);
        return out;
    }
    // Counts effects only; a music clip with the same number is not included.
    std::size_t CountHeard(int id) const {
        const std::vector<int> ids = HeardIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), id));
    }
    // Clears the list but not seen_, so a sound that was noted before and is still playing does
    // not show up again as new.
    void Forget() { heard_.clear(); }

    void ApplyArgs(const std::function<void(ScreenArgs&)>& fill) {
        // Every call starts from empty arguments, so a restart flag or mode set for one case does
        // not carry over into the next.
        ScreenArgs args;
        fill(args);
        director_->ApplySceneParameters(args);
    }
    // As the director's start-up ends.
    void LoadLevel() { director_->LevelLoaded.Raise(); }
    // The last entry with the id wins, and null comes back when there is none, which is why
    // callers assert the result before using it.
    std::shared_ptr<TrackObject> Track(int id) const {
        std::shared_ptr<TrackObject> found;
        for (const auto& t : manager_->tracks())
            if (t->trackId == id) found = t;
        return found;
    }

    Ref<ProgressFacade> facade_;
    Ref<SoundBank> bank_;
    Ref<BeatClock> clock_;
    Ref<GameDirector> director_;
    Ref<SoundManager> manager_;
    Ref<SoundEvents> events_;
    // Lives as long as the test. Because it owns the objects, their addresses cannot be reused,
    // and that keeps the pointer comparison in Note valid.
    std::vector<std::shared_ptr<AudioObject>> seen_;
    // Starts noticed since the last Forget, oldest first.
    std::vector<Heard> heard_;
};

// All three entries run in one scene, so each pass ends with PlayFinished and some frames before
// the next level load.
TEST_F(SoundEventsTest, TheIntroSoundsHalfASecondAfterTheLevelLoadsUnlessRestartedOrPlaying) {
    enum class Entry { First, Restart, QuickPlay };
    for (Entry entry : {Entry::First, Entry::Restart, Entry::QuickPlay}) {
        SCOPED_TRACE(static_cast<int>(entry));
        ApplyArgs([&](ScreenArgs& a) {
            a.Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
            if (entry == Entry::Restart) a.SetFlag(ArgKeys::kRestartFlag);
        });
        // The test sets the state itself because the director component is disabled. The
        // quick-play pass later moves it on before the intro is due.
        director_->State = PlayState::kIntro;
        Forget();
        LoadLevel();
        // No frame runs between the raise and this reading, so it is the time of the load itself.
        const float loaded = Time::unscaledTime();
        // 27 frames, just short of the 30 that make half a second, so the intro must still be
        // silent in all three passes.
        Run(0.45f);
        EXPECT_EQ(CountHeard(SoundId::LevelIntro), 0u);
        if (entry == Entry::QuickPlay) {
            // State and event change together, 0.45 s after the load, so the pending intro has to
            // be given up.
            director_->State = PlayState::kPlaying;
            director_->PlayStarted.Raise();
        }
        // With the 27 frames before, this makes 45, or 0.75 s after the load. That is well past
        // the latest start accepted below, so silence now means the intro was cancelled.
        Run(0.3f);
        if (entry != Entry::First) {
            EXPECT_EQ(CountHeard(SoundId::LevelIntro), 0u);
            director_->PlayFinished.Raise(true);
            Run(0.1f);
            continue;
        }
        ASSERT_EQ(CountHeard(SoundId::LevelIntro), 1u);
        const auto at = std::find_if(heard_.begin(), heard_.end(),
                                     [](const Heard& h) { return h.id == SoundId::LevelIntro; });
        // The lower bound allows only for float error. The upper one allows two frames, since the
        // wait ends on a frame boundary and the effect starts in a frame of its own.
        EXPECT_GE(at->time - loaded, 0.5f - 1e-4f);
        EXPECT_LE(at->time - loaded, 0.5f + 2.0f / 60.0f);
        // Play starting stops it.
        const std::shared_ptr<AudioObject> intro = at->object;
        // Checked first so that the stop below proves something. No frame runs in between, so the
        // stop has to happen inside the PlayStarted handler.
        ASSERT_TRUE(intro->IsPlaying());
        director_->PlayStarted.Raise();
        EXPECT_FALSE(intro->IsPlaying());
        director_->PlayFinished.Raise(true);
        Run(0.2f);
    }
}

TEST_F(SoundEventsTest, EveryGameEventSounds) {
    ApplyArgs([](ScreenArgs& a) { a.Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0)); });
    LoadLevel();
    Run(3.0f);  // past the intro and the preloads
    director_->PlayStarted.Raise();
    clock_->StartClock();
    Run(0.2f);

    // The pickup's kind decides the sound: in the table 0 gives Pickup, 1 gives Coin and 2 stays
    // silent.
    auto pickup = [](int kind) {
        auto cell = std::make_shared<BoardCell>();
        cell->pickup = std::make_shared<CellPickup>(kind);
        return cell;
    };
    BallMover& ball = *director_->ballMover;
    // A hop may use any of four variants, so the test accepts the whole set instead of relying on
    // which one comes up.
    const std::set<int> stepSounds{SoundId::Hop1, SoundId::Hop2, SoundId::Hop3, SoundId::Hop4};
    // The rows share one session, and their order matters. The pair signal (1, 2) sounds and
    // silences the launch that follows, and the second launch is heard again. "lost" ends play, so
    // the lives change after it must be silent; moving it earlier would change the rows behind it.
    const struct Case {
        const char* what;
        std::function<void()> raise;
        std::set<int> anyOf;  // empty: silence
    } cases[] = {
        {"hop step", [&] { ball.Stepped.Raise(StepInfo(MoveKind::Hop, 5)); }, stepSounds},
        {"jump step", [&] { ball.Stepped.Raise(StepInfo(MoveKind::Jump, 6)); }, {SoundId::Jump1}},
        {"pickup 0", [&] { director_->PickupReached.Raise(pickup(0)); }, {SoundId::Pickup}},
        {"pickup 1", [&] { director_->PickupReached.Raise(pickup(1)); }, {SoundId::Coin}},
        {"pickup 2", [&] { director_->PickupReached.Raise(pickup(2)); }, {}},
        {"checkpoint", [&] { director_->CheckpointReached.Raise(pickup(0)); }, {SoundId::Notice}},
        {"action tile", [&] { director_->boardSetup->ActionTileTriggered.Raise(); }, {SoundId::ActionTile}},
        {"celebration", [] { CelebrationEffect::Burst.Raise(); }, {SoundId::Celebration}},
        {"lives", [&] { director_->LivesChanged.Raise(); }, {SoundId::LifeUsed}},
        {"value signal", [&] { ball.ValueSignal.Raise(0.1f); }, {SoundId::Landing}},
        {"pair signal", [&] { ball.PairSignal.Raise(1, 2); }, {SoundId::DoubleJump}},
        {"launch after the pair", [&] { ball.Stepped.Raise(StepInfo(MoveKind::Launch, 9)); }, {}},
        {"launch", [&] { ball.Stepped.Raise(StepInfo(MoveKind::Launch, 10)); }, {SoundId::Jump3}},
        {"pair signal off the pairs", [&] { ball.PairSignal.Raise(2, 1); }, {}},
        {"ball ready", [&] { director_->BallReady.Raise(0); }, {SoundId::CharacterVoice}},
        {"screen hidden", [] { ScreenBase::ScreenHidden.Raise(); }, {SoundId::UiBack}},
        {"button", [] { MaterialScaleHelper::PressSound.Raise(SoundId::UiConfirm); }, {SoundId::UiConfirm}},
        {"button without sound", [] { MaterialScaleHelper::PressSound.Raise(0); }, {}},
        {"unlock", [] { CharacterShopScreen::UnlockShown.Raise(); }, {SoundId::UiConfirm}},
        {"card", [] { CharacterShopScreen::SelectedCardTapped.Raise(0); }, {SoundId::CharacterVoice}},
        {"spin", [] { RewardScreen::SpinStarted.Raise(); }, {SoundId::RewardSpin}},
        {"prize",
         [] { RewardScreen::PrizeShown.Raise(); },
         {SoundId::Sparkle1, SoundId::Sparkle2, SoundId::Sparkle3, SoundId::Sparkle4}},
        {"lost", [&] { director_->PlayFinished.Raise(false); }, {SoundId::LevelLost}},
        {"lives after play", [&] { director_->LivesChanged.Raise(); }, {}},
    };
    for (const Case& c : cases) {
        Forget();
        c.raise();
        // 15 frames give the effect time to start, and also time for an unwanted second sound to
        // show up.
        Run(0.25f);
        if (c.anyOf.empty()) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(HeardIds().empty()) << c.what << " sounded " << HeardIds().front();
        } else {
            // Exactly one sound is required, so an event connected twice fails here. Stopping on
            // failure also protects the index below.
            ASSERT_EQ(HeardIds().size(), 1u) << c.what;
            EXPECT_TRUE(c.anyOf.count(HeardIds()[0])) << c.what << " sounded " << HeardIds()[0];
        }
    }
    EXPECT_FALSE(manager_->AnyTrackPlaying()) << "the end of play stops the music";
    EXPECT_EQ(log_->Count(LogType::Warning), 0u) << "every id the events play is in the bank";
}

TEST_F(SoundEventsTest, TheWinSoundFollowsTheCharactersMusicFlag) {
    Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
    catalog->characters = {{0, {}}, {4, {}}};
    // The index is a position in the list, not an id: entry 1 is the character with id 4. The flag
    // is set before Build.
    catalog->characters[1].character.music = true;
    catalog->Build();
    for (int character : {0, 4}) {
        facade_->SetSelectedCharacter(character);
        LoadLevel();
        Forget();
        director_->PlayFinished.Raise(true);
        // Six frames are enough for the win sound. The intro of the first load is only 0.2 s old
        // at the end of the second pass, so it cannot slip into the exact comparison below.
        Run(0.1f);
        EXPECT_EQ(HeardIds(),
                  (std::vector<int>{character == 4 ? SoundId::LevelWonFanfare : SoundId::LevelWon}));
    }
}

// Level and run each have a fixed track, while a challenge chooses by tempo: 100 gives 11, 140
// gives 12, and 177 gives 21, the same as a level.
TEST_F(SoundEventsTest, EachModePlaysItsMusicOneBeatAhead) {
    const struct {
        const char* what;
        std::function<void(ScreenArgs&)> args;
        int track;
    } cases[] = {
        {"level", [](ScreenArgs& a) { a.Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0)); }, 21},
        {"run", [](ScreenArgs& a) { a.Set(ArgKeys::kRunParams, RunParams(7, 1.0f, 1.0f, 1.0f, 10, 3, 1)); },
         23},
        {"challenge 100",
         [](ScreenArgs& a) {
             ChallengeParams p;
             p.tempo = 100.0f;
             a.Set(ArgKeys::kChallengeParams, p);
         },
         11},
        {"challenge 140",
         [](ScreenArgs& a) {
             ChallengeParams p;
             p.tempo = 140.0f;
             a.Set(ArgKeys::kChallengeParams, p);
         },
         12},
        {"challenge 177",
         [](ScreenArgs& a) {
             ChallengeParams p;
             p.tempo = 177.0f;
             a.Set(ArgKeys::kChallengeParams, p);
         },
         21},
    };
    for (const auto& c : cases) {
        ApplyArgs(c.args);
        LoadLevel();
        // Read in the same frame as the raise, because the start time is compared to within a
        // billionth of a second.
        const double now = AudioSettings::dspTime();
        director_->PlayStarted.Raise();
        // Looked up without running a frame: the track has to exist as soon as the PlayStarted
        // handlers return.
        std::shared_ptr<TrackObject> track = Track(c.track);
        ASSERT_TRUE(track) << c.what;
        // The beat length comes from the clock, not from the tempo in the case, so the expected
        // start follows whatever tempo the clock holds.
        EXPECT_NEAR(track->source()->startDspTime(), now + clock_->GetTempo().GetBeatLength(), 1e-9)
            << c.what;
        // Ends the case's music, so that the next one starts its track from silence; track 21
        // comes up twice.
        director_->PlayFinished.Raise(true);
        Run(0.1f);
    }
    EXPECT_FLOAT_EQ(manager_->crossfadeDuration, clock_->GetTempo().GetBeatLength());
}

TEST_F(SoundEventsTest, BandChangesKeepTheLevelMusicPlaying) {
    ApplyArgs([](ScreenArgs& a) { a.Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0)); });
    LoadLevel();
    director_->PlayStarted.Raise();
    clock_->StartClock();
    Run(1.0f);
    std::shared_ptr<TrackObject> music = Track(TrackId::Level1);
    ASSERT_TRUE(music && music->IsPlaying());
    const float volume = music->GetVolume();
    for (int tier : {1, 2, 3, 0, 4, -1}) {
        // Set by hand before each raise, so a false value afterwards can only come from the
        // BandChanged handler, whatever the tier.
        events_->skipNextLaunch = true;
        director_->ballMover->BandChanged.Raise(tier);
        EXPECT_FALSE(events_->skipNextLaunch) << tier;
        // Leaves time for a fade started by the change to show up in the volume.
        Run(1.5f);
        EXPECT_TRUE(music->IsPlaying()) << "tier " << tier;
        EXPECT_FLOAT_EQ(music->GetVolume(), volume) << "tier " << tier;
    }
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
}

TEST_F(SoundEventsTest, CoinsAndScreenOpeningsRepeatTheirSound) {
    const struct {
        int amount;
        std::size_t coins;
    } coins[] = {{3, 1}, {12, 2}, {0, 0}, {-4, 0}};
    for (const auto& c : coins) {
        Forget();
        ResultsScreen::CoinCountStarted.Raise(c.amount);
        Run(1.0f);
        EXPECT_EQ(CountHeard(SoundId::Coin), c.coins) << c.amount;
    }
    Forget();
    const float shown = Time::unscaledTime();
    // Asks for three sounds 0.25 s apart, the last about 0.5 s after the first. The one-second run
    // therefore also has room for a fourth, which would fail the count.
    ScreenBase::SoundRequested.Raise(3, true, 0.25f);
    Run(1.0f);
    // Guards the indexing below, which also relies on nothing else having sounded since Forget.
    ASSERT_EQ(CountHeard(SoundId::ScreenOpen), 3u);
    // At once (one frame on), then every 0.25 s, give or take the frame the wait ends in.
    EXPECT_NEAR(heard_[0].time - shown, 1.0f / 60.0f, 1e-4f);
    for (std::size_t i = 1; i < 3; ++i) {
        // Each gap is measured from the previous start, so delays of a frame do not add up over
        // the series.
        const float gap = heard_[i].time - heard_[i - 1].time;
        EXPECT_GE(gap, 0.25f - 1e-4f) << i;
        EXPECT_LE(gap, 0.25f + 2.0f / 60.0f) << i;
    }
}

TEST_F(SoundEventsTest, TheMenuMusicPausesForThePopupAndTheItemShop) {
    events_->StartMenuMusic();
    std::shared_ptr<TrackObject> menu = Track(TrackId::Menu);
    ASSERT_TRUE(menu);
    Run(1.0f);
    ASSERT_TRUE(menu->IsPlaying());
    Ref<PromoPopup> popup = PromoPopup::Instance();
    // No frame runs before the check, here or for the shop, so the pause must take effect inside
    // the handler.
    popup->Opened.Raise();
    EXPECT_TRUE(menu->IsPaused());
    popup->Closed.Raise();
    EXPECT_FALSE(menu->IsPaused());
    ItemShopScreen::Shown.Raise();
    EXPECT_TRUE(menu->IsPaused());
    ItemShopScreen::Hidden.Raise();
    EXPECT_TRUE(menu->IsPlaying());
    EXPECT_FALSE(menu->IsPaused());

    // Gone with its scene, the component leaves the process-wide popup and burst without its handlers.
    LoadLevel();
    // Opened and Burst outlive the component, so a handler left on them would run against a
    // destroyed object. Both must be empty, and raising them afterwards must do nothing.
    DestroyImmediate(events_->gameObjectRef());
    EXPECT_TRUE(popup->Opened.empty());
    EXPECT_TRUE(CelebrationEffect::Burst.empty());
    popup->Opened.Raise();
    CelebrationEffect::Burst.Raise();
}

TEST_F(SoundEventsTest, AdvertsMuteAndTheFullScreenOneUnmutesHalfASecondLater) {
    AdvertManager::AdVisibilityChanged.Raise(true);
    EXPECT_TRUE(AudioObject::IsMusicMuted());
    AdvertManager::AdVisibilityChanged.Raise(false);
    EXPECT_FALSE(AudioObject::IsMusicMuted());
    AdvertManager::FullScreenAdChanged.Raise(true);
    EXPECT_TRUE(AudioObject::IsMusicMuted());
    AdvertManager::FullScreenAdChanged.Raise(false);
    // 27 frames keep it just under half a second, still muted; six more bring it to 0.55 s. The
    // ordinary advert above unmutes within the raise itself.
    Run(0.45f);
    EXPECT_TRUE(AudioObject::IsMusicMuted());
    Run(0.1f);
    EXPECT_FALSE(AudioObject::IsMusicMuted());
}

TEST_F(SoundEventsTest, APresentClipFileStandsInForItsSoundAndIsStoppedLikeIt) {
    Files::CreateDirectories(SoundManager::MusicClipFolderPath());
    // The file holds just four letters, so the case rests on the file being present, not on any
    // samples in it.
    ASSERT_TRUE(Files::WriteAllText(SoundEvents::ClipFilePath(MusicClipId::IntroJingle), "RIFF"));
    std::vector<std::int32_t>& found = facade_->GetFoundSoundIds();
    // Seeds the facade's own list through the reference with an id that has no file, twice.
    // Reconciling must drop both copies and add the id whose file exists.
    found = {MusicClipId::LostJingle, MusicClipId::LostJingle};
    SoundEvents::ReconcileClipFiles();
    EXPECT_EQ(found, (std::vector<std::int32_t>{MusicClipId::IntroJingle}));

    LoadLevel();
    Run(1.0f);
    EXPECT_EQ(HeardIds(true), (std::vector<int>{MusicClipId::IntroJingle}));
    EXPECT_EQ(CountHeard(SoundId::LevelIntro), 0u);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(manager_->musicClips().empty());
    director_->PlayStarted.Raise();
    for (const auto& clip : manager_->musicClips())
        EXPECT_TRUE(clip->IsStopped());
}

TEST_F(SoundEventsTest, TheNoticeStaysQuietOverTheMenuScreen) {
    const struct {
        const char* what;
        std::function<std::string()> screen;
        std::size_t notices;
    } cases[] = {
        {"no menu root", {}, 1},
        {"menu shown", [] { return std::string("Main Menu Screen"); }, 0},
        {"another screen", [] { return std::string("Settings Screen"); }, 1},
        {"no current screen", []() -> std::string { throw std::runtime_error("no current screen"); }, 1},
    };
    LoadLevel();
    for (const auto& c : cases) {
        SoundEvents::menuScreenName = c.screen;
        Forget();
        // Raised with a null cell, so the notice must not depend on the cell's contents.
        director_->CheckpointReached.Raise(nullptr);
        Run(0.2f);
        // Only notices are counted, because the intro of the load above falls due while the cases
        // are still running.
        EXPECT_EQ(CountHeard(SoundId::Notice), c.notices) << c.what;
    }
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no current screen"));
}

TEST_F(SoundEventsTest, DisablingRemovesTheScreenHandlersAndEnablingAddsThemAndThePrefabAgain) {
    int copies = 0;
    // The prefab is set after SetUp has already enabled the component, so copies counts only those
    // made when the test enables it again.
    events_->attachedPrefab = Prefabs::Register("test/attached", [&copies] {
        ++copies;
        return GameObject::Create("Attached");
    });
    const auto handlers = [] {
        return ScreenBase::SoundRequested.size() + ScreenBase::ScreenHidden.size() +
               ItemShopScreen::Hidden.size() + AdvertManager::FullScreenAdChanged.size() +
               ResultsScreen::CoinCountStarted.size() + StaticEventRaiser::Raised.size();
    };
    const std::size_t before = handlers();
    events_->SetEnabled(false);
    // Six events are summed, and disabling must take exactly one handler off each.
    EXPECT_EQ(handlers(), before - 6);
    ScreenBase::ScreenHidden.Raise();
    Run(0.1f);
    EXPECT_TRUE(HeardIds().empty());
    events_->SetEnabled(true);
    // Off and on once more: a handler added twice, or one left behind, would make the total differ
    // from the count at the start.
    events_->SetEnabled(false);
    events_->SetEnabled(true);
    EXPECT_EQ(handlers(), before);
    EXPECT_EQ(copies, 2);
    // Two enables make two copies, both still children here, so disabling does not remove the
    // earlier one.
    EXPECT_EQ(events_->transform().childCount(), 2);
}

}  // namespace
}  // namespace quorvel
