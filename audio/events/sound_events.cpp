// SoundEvents: the bindings, the reactions, the clip-file checks and the timed sound routines.
#include "audio/events/sound_events.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "audio/bank/sound_bank.h"
#include "audio/bank/sound_ids.h"
#include "audio/events/sound_cues.h"
#include "audio/manager/sound_manager.h"
#include "audio/objects/audio_object.h"
#include "audio/variants/variant_picker.h"
#include "engine/io/files.h"
#include "engine/random/random.h"
#include "model/beat/beat_clock.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

// Preloaded wherever the component runs, and in the play scene after the character's step sounds.
constexpr int kCommonSounds[] = {66, 67, 69, 72, 3, 2, 5, 7, 74, 73, 8, 9, 10, 11};
// These go out one by one through PreloadPlaySoundsRoutine, spread over time, while the common set
// is requested in a single pass on enable. Id 72 stands in both lists, so the play scene asks for
// it twice.
constexpr int kPlaySounds[] = {72, 61, 62, 4, 64, 65, 68, 70, 71};

// A wait that bad data cannot turn into a hang or a skipped frame count.
float SafeDelay(float seconds) {
    // NaN, infinity, zero and negative values all give 0: an interval of -1 becomes a wait of 0,
    // while 0.2 passes through unchanged.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------------

void SoundEvents::Awake() {
    // The scene normally hands both over; without them this object carries its own.
    if (!soundManager) soundManager = SoundManager::Instance();
    // Reached when neither the scene nor the instance lookup supplied a manager. The new one sits
    // on this object.
    if (!soundManager) {
        GameLog::Info("sound events: no sound manager in the scene; adding one");
        soundManager = gameObject().AddComponent<SoundManager>();
    }
    // A picker already on this object keeps the tables it has. Only one added here is filled with
    // the default tables, since nothing else has set it up.
    if (!variantPicker) variantPicker = GetComponent<VariantPicker>();
    if (!variantPicker) {
        variantPicker = gameObject().AddComponent<VariantPicker>();
        if (variantPicker) variantPicker->UseDefaultTables();
    }
}

void SoundEvents::OnEnable() {
    Subscribe();
}

void SoundEvents::OnDisable() {
    Unsubscribe();
}

// Looks in the held reference first, then for the process's instance, and keeps what it finds. A
// failed lookup is not remembered, so a manager that appears later is picked up by the next call.
// Callers must test for null; the routines ask again after each wait instead of holding the
// pointer across it.
SoundManager* SoundEvents::Manager() {
    if (soundManager) return soundManager.get();
    if (Ref<SoundManager> found = SoundManager::Instance()) {
        soundManager = found;
        return found.get();
    }
    // The flag keeps the log to one line, since nearly every reaction passes through here and
    // would repeat it.
    if (!missingManagerLogged_) GameLog::Error("sound events: there is no sound manager; nothing will sound");
    missingManagerLogged_ = true;
    return nullptr;
}

// Runs on every enable. The setup and the preloads are skipped without a manager, but the cues are
// bound either way, because each handler looks the manager up again when it fires.
void SoundEvents::Subscribe() {
    if (attachedPrefab) Instantiate(attachedPrefab, &transform(), false);
    if (SoundManager* m = Manager()) {
        m->OneTimeSetup(3, 1);
        for (int id : kCommonSounds)
            m->PreloadSound(id);
    }
    SoundCues::ScreenSoundRequested.Add(this, &SoundEvents::RepeatOpenSound);
    SoundCues::ScreenHidden.Add(this, &SoundEvents::PlaySound7);
    SoundCues::PressSound.Add(this, &SoundEvents::PlayRequestedSound);
    SoundCues::UnlockShown.Add(this, &SoundEvents::PlaySound5);
    SoundCues::SelectedCardTapped.Add(this, &SoundEvents::CharacterSoundThenStopIntro);
    SoundCues::RewardSpinStarted.Add(this, &SoundEvents::PlaySound73);
    SoundCues::RewardPrizeShown.Add(this, &SoundEvents::PlayRandomSound8To11);
    SoundCues::CoinCountStarted.Add(this, &SoundEvents::CountCoins);
    SoundCues::StaticEventRaised.Add(this, &SoundEvents::StopIntro);
    SoundCues::ItemShopShown.Add(this, &SoundEvents::PauseMenuMusic);
    SoundCues::ItemShopHidden.Add(this, &SoundEvents::StopAllAndResumeMenuMusic);
    SoundCues::AdVisibilityChanged.Add(this, &SoundEvents::MuteForAd);
    SoundCues::FullScreenAdChanged.Add(this, &SoundEvents::MuteForAdDelayedUnmute);
    // Left quiet: AudioObject::FadeFinished, CharacterShopScreen::SpareSignal and ListRefreshed,
    // ProgressFacade::CoinsChanged (and, in the play scene, the ball view's idle hook).
}

// The cues are static and outlive this component, so a handler left behind would still point at
// it. Every Add in Subscribe has its Remove here; a new cue needs a line in both.
void SoundEvents::Unsubscribe() {
    SoundCues::ScreenSoundRequested.Remove(this, &SoundEvents::RepeatOpenSound);
    SoundCues::ScreenHidden.Remove(this, &SoundEvents::PlaySound7);
    SoundCues::PressSound.Remove(this, &SoundEvents::PlayRequestedSound);
    SoundCues::UnlockShown.Remove(this, &SoundEvents::PlaySound5);
    SoundCues::SelectedCardTapped.Remove(this, &SoundEvents::CharacterSoundThenStopIntro);
    SoundCues::RewardSpinStarted.Remove(this, &SoundEvents::PlaySound73);
    SoundCues::RewardPrizeShown.Remove(this, &SoundEvents::PlayRandomSound8To11);
    SoundCues::CoinCountStarted.Remove(this, &SoundEvents::CountCoins);
    SoundCues::StaticEventRaised.Remove(this, &SoundEvents::StopIntro);
    SoundCues::ItemShopShown.Remove(this, &SoundEvents::PauseMenuMusic);
    SoundCues::ItemShopHidden.Remove(this, &SoundEvents::StopAllAndResumeMenuMusic);
    SoundCues::AdVisibilityChanged.Remove(this, &SoundEvents::MuteForAd);
    SoundCues::FullScreenAdChanged.Remove(this, &SoundEvents::MuteForAdDelayedUnmute);
}

// --- entry points --------------------------------------------------------------------------------

void SoundEvents::StartMenuMusic() {
    // The order is setup, preload, play, so the menu track is already requested when Play asks for
    // it.
    if (SoundManager* m = Manager()) {
        m->OneTimeSetup(4, 0);
        m->OneTimeSetup(3, 1);
        const int menu[] = {TrackId::Menu};
        m->PreloadTracks(menu);
        m->Play(TrackId::Menu, 1, false);
    }
    // A second call runs the music part above again but must not bind the popup handlers twice.
    if (followsPopup_) return;
    followsPopup_ = true;
    SoundCues::PopupOpened.Add(this, &SoundEvents::PauseMenuMusic);
    SoundCues::PopupClosed.Add(this, &SoundEvents::ResumeMenuMusic);
}

void SoundEvents::FollowDirector(GameDirectorBase& director, Ref<ProgressFacade> musicChoice) {
    musicChoice_ = std::move(musicChoice);
    // A second call for the same director only takes the new facade.
    if (director_.get() == &director) return;
    // Kept so that a later call can recognise the same director, and so that the reactions below
    // can ask it about challenge mode, restarts and the play state.
    director_ = Ref<GameDirectorBase>::FromThis(&director);
    director.PlayStarted.Add(this, &SoundEvents::OnPlayStarted);
    director.CheckpointReached.Add(this, &SoundEvents::OnCheckpointReached);
    director.PlayFinished.Add(this, &SoundEvents::OnPlayFinished);
    director.LevelLoaded.Add(this, &SoundEvents::OnLevelLoaded);
    director.BallReady.Add(this, &SoundEvents::StopIntroThenCharacterSound);
    director.PickupReached.Add(this, &SoundEvents::OnPickupReached);
    director.MusicSelected.Add(this, &SoundEvents::OnMusicSelected);
    director.QuitRequested.Add(this, &SoundEvents::StopIntroAndWin);
    director.LivesChanged.Add(this, &SoundEvents::PlaySound74WhilePlaying);
    // The burst holds one handler: ours replaces any earlier one.
    SoundCues::CelebrationBurst.Assign(this, &SoundEvents::PlaySound76);
}

// OnLevelLoaded, OnPlayStarted and OnMusicSelected use the first slot; OnBandChanged chooses among
// all three by tier.
std::array<int, 3> SoundEvents::GetTrackList() const {
    return {playMusicId, TrackId::None, TrackId::None};
}

// --- single reactions ----------------------------------------------------------------------------

void SoundEvents::PlaySound(int soundId) {
    // No transform is passed, unlike PlaySoundOrClip and OnStepped, which hand over this object's.
    // kKeepPitch (4) is the value that stands for no pitch of its own.
    if (SoundManager* m = Manager()) m->PlayAt(soundId, nullptr, kKeepPitch);
}

void SoundEvents::RepeatOpenSound(int count, bool playFirst, float interval) {
    StartCoroutine(RepeatSoundRoutine(count, playFirst, interval));
}

void SoundEvents::PlayRequestedSound(int soundId) {
    if (soundId != SoundId::None) PlaySound(soundId);
}

void SoundEvents::PlayRandomSound8To11() {
    // The offset of -1 matches a draw that starts at 1: a draw of 1 gives 7 + 1 = 8, a draw of 4
    // gives 7 + 4 = 11.
    PlaySound(SoundId::Sparkle1 - 1 + Random::Range(1, 5));
}

void SoundEvents::PlaySound5() {
    PlaySound(SoundId::UiConfirm);
}
void SoundEvents::PlaySound7() {
    PlaySound(SoundId::UiBack);
}
void SoundEvents::PlaySound70() {
    PlaySound(SoundId::ActionTile);
}
void SoundEvents::PlaySound73() {
    PlaySound(SoundId::RewardSpin);
}
void SoundEvents::PlaySound76() {
    PlaySound(SoundId::Celebration);
}

void SoundEvents::PlaySound74WhilePlaying() {
    // LateSoundRoutine opens this gate 0.1 s after play starts and OnPlayFinished closes it, so
    // changes of lives outside that span are silent.
    if (lateSoundsEnabled) PlaySound(SoundId::LifeUsed);
}

void SoundEvents::PlaySound68UnlessMenuScreen() {
    if (!IsMenuScreenShowing()) PlaySound(SoundId::Notice);
}

void SoundEvents::StopIntro() {
    if (SoundManager* m = Manager()) m->StopEffect(SoundId::LevelIntro);
}

void SoundEvents::StopIntroAndWin() {
    if (SoundManager* m = Manager()) {
        m->StopEffect(SoundId::LevelIntro);
        m->StopEffect(SoundId::LevelWon);
    }
}

// The stops name sounds 66 and 67 only, so they end a running intro or win sound and leave the
// character's own sound, normally 69, to play on.
void SoundEvents::CharacterSoundThenStopIntro(int id) {
    PlayCharacterSound(id);
    StopIntroAndWin();
}

void SoundEvents::StopIntroThenCharacterSound(int id) {
    StopIntro();
    PlayCharacterSound(id);
}

void SoundEvents::PauseMenuMusic() {
    if (SoundManager* m = Manager()) m->PauseTrack(TrackId::Menu);
}

void SoundEvents::ResumeMenuMusic() {
    if (SoundManager* m = Manager()) m->UnpauseTrack(TrackId::Menu);
}

void SoundEvents::StopAllAndResumeMenuMusic() {
    if (SoundManager* m = Manager()) {
        // The full stop comes first; the other way round it would run over the menu track that has
        // just been resumed.
        m->StopAll();
        m->UnpauseTrack(TrackId::Menu);
    }
    // Passing true makes the routine reset before it loads the present clips again.
    StartCoroutine(LoadClipsRoutine(true));
}

void SoundEvents::MuteForAd(bool shown) {
    GameLog::Info(std::string("sound events: advert visible ") + (shown ? "true" : "false"));
    if (SoundManager* m = Manager()) m->SetMuted(shown);
}

// Muting is immediate, but the sound returns only kUnmuteDelay (0.5 s) after the advert is hidden.
// MuteForAd, for the other advert cue, switches at once in both directions.
void SoundEvents::MuteForAdDelayedUnmute(bool shown) {
    GameLog::Info(std::string("sound events: full-screen advert ") + (shown ? "true" : "false"));
    if (shown) {
        if (SoundManager* m = Manager()) m->SetMuted(true);
    } else {
        StartCoroutine(DelayedMuteRoutine(false, kUnmuteDelay));
    }
}

void SoundEvents::CountCoins(int amount) {
    StartCoroutine(CoinCountRoutine(amount));
}

// --- play-scene reactions ------------------------------------------------------------------------

int SoundEvents::ChallengeTrack(bool setup) {
    // The conditional yields a temporary, and the const reference keeps it alive to the end of the
    // method. Without a director it is empty and the tempo below becomes 0.
    const auto& params = director_ ? director_->GetChallengeParams() : std::optional<ChallengeParams>();
    const float bpm = params ? params->tempo : 0.0f;
    // Exact comparison works because 100 and 140 have exact float values. A tempo of 120, or 0 for
    // missing parameters, falls through to Level1.
    if (bpm == 100.0f) return TrackId::Challenge100;
    if (bpm == 140.0f) return TrackId::Challenge140;
    // Only the fallback track asks for this setup, and only from OnLevelLoaded, which passes true.
    // OnPlayStarted passes false and just wants the id.
    if (setup) {
        if (SoundManager* m = Manager()) m->OneTimeSetup(1, 0);
    }
    return TrackId::Level1;
}

void SoundEvents::OnLevelLoaded() {
    // The level plays the saved music choice; music cross-fades last one beat.
    if (!musicChoice_.IsNull()) playMusicId = musicChoice_->CurrentMusicId();
    // The manager may be null here, and each later use in this method tests it.
    SoundManager* m = Manager();
    if (Ref<BeatClock> clock = BeatClock::Instance(); m && clock) {
        const float beat = clock->GetTempo().GetBeatLength();
        // A zero, negative or non-finite beat leaves the previous cross-fade duration in place.
        if (std::isfinite(beat) && beat > 0.0f) m->crossfadeDuration = beat;
    }
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    // Must be set before PreloadPlaySoundsRoutine starts below, since that routine reads it to
    // choose the step sounds. Without a facade the character is 0.
    characterId = facade.IsNull() ? 0 : facade->GetSelectedCharacter();
    levelOver = false;
    // Has to come before the routines below: they ask IsClipPresent, which reads the saved list
    // and not the disk.
    ReconcileClipFiles();
    if (director_ && director_->IsChallengeMode()) {
        const int track = ChallengeTrack(true);
        if (m) m->PreloadTrack(track, true);
    } else {
        try {
            const std::array<int, 3> t = GetTrackList();
            Ref<SoundBank> bank = SoundBank::Instance();
            // An id the bank does not know skips both setup and preload, so the manager is left as
            // it was.
            if (m && bank && bank->GetTrack(t[0])) {
                m->OneTimeSetup(1, 0);
                const int first[] = {t[0]};
                m->PreloadTracks(first);
            }
        } catch (const std::exception& e) {
            GameLog::Exception(e);
        }
    }
    StartCoroutine(LoadClipsRoutine(false));
    StartCoroutine(PreloadPlaySoundsRoutine());
    StartCoroutine(IntroSoundRoutine());
}

// The track follows the same rule as in OnLevelLoaded, so what starts here is what was preloaded
// there: by tempo in a challenge, otherwise the first slot of the track list.
void SoundEvents::OnPlayStarted() {
    const bool challenge = director_ && director_->IsChallengeMode();
    const int track = challenge ? ChallengeTrack(false) : GetTrackList()[0];
    if (SoundManager* m = Manager()) m->Play(track, 1, false);
    StopSoundOrClip(SoundId::LevelIntro);
    StartCoroutine(LateSoundRoutine());
}

void SoundEvents::OnPlayFinished(bool won) {
    // Both flags change before any sound is played. levelOver silences the pair and band reactions
    // and keeps a LateSoundRoutine still waiting from opening its gate after the end.
    lateSoundsEnabled = false;
    levelOver = true;
    // Must precede the win or loss sound, which it would otherwise cut off.
    if (SoundManager* m = Manager()) m->StopAll();
    if (!won) {
        PlaySoundOrClip(SoundId::LevelLost, kKeepPitch);
        return;
    }
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // Without a catalog the flag is false and the plain win sound 67 plays; a character whose
    // entry has it set gets 75.
    const bool music = catalog && catalog->GetCharacter(characterId).music;
    PlaySound(music ? SoundId::LevelWonFanfare : SoundId::LevelWon);
}

void SoundEvents::OnStepped(StepInfo key) {
    // OnPairSignal has already played sound 72 for this launch. Only a launch uses up the flag;
    // other kinds of step sound as usual and leave it set.
    if (key.kind == MoveKind::Launch && skipNextLaunch) {
        skipNextLaunch = false;
        return;
    }
    if (!variantPicker) return;
    float pitch = kKeepPitch;
    if (std::optional<int> id = variantPicker->Pick(characterId, key, pitch, VariantPicker::kSequential)) {
        // On the sample of the step's beat, not the frame that passed it.
        std::optional<double> at;
        // Without a running clock the time stays empty and the step is played with no scheduled
        // moment.
        if (Ref<BeatClock> clock = BeatClock::Instance(); clock && clock->running())
            at = clock->DspTimeOf(clock->GetTempo().BeatTime(key.beatIndex));
        if (SoundManager* m = Manager()) m->PlayAt(*id, &transform(), pitch, at);
    }
}

void SoundEvents::OnPairSignal(int a, int b) {
    if (levelOver) return;
    // Accepts only a rise by one from 0, 1 or 2: (0, 1), (1, 2) and (2, 3). A jump such as (0, 2),
    // a fall, or (3, 4) does nothing.
    if ((b == 1 && a == 0) || (b == 2 && a == 1) || (b == 3 && a == 2)) {
        skipNextLaunch = true;
        PlaySound(SoundId::DoubleJump);
    }
}

void SoundEvents::OnBandChanged(int tier) {
    if (levelOver) return;
    const std::array<int, 3> t = GetTrackList();
    // With no music chosen the list is {0, 0, 0} and there is nothing to switch between. This
    // returns before the launch flag is cleared.
    if (t[0] == t[1] && t[1] == t[2]) return;
    // Cleared even when the tier turns out to be out of range below.
    skipNextLaunch = false;
    if (tier < 0 || tier > 3) return;
    // Tiers 2 and 3 share the third slot. With playMusicId 21 the list is {21, 0, 0}: tier 0 gives
    // 21, while tiers 1 to 3 give 0 and so leave the music alone.
    const int track = tier == 0 ? t[0] : (tier == 1 ? t[1] : t[2]);
    // No track, or one the bank does not know, keeps the music that plays.
    Ref<SoundBank> bank = SoundBank::Instance();
    if (track == TrackId::None || !bank || !bank->GetTrack(track)) return;
    if (SoundManager* m = Manager()) m->CrossfadeTo(track);
}

void SoundEvents::OnValueSignal(float delay) {
    StartCoroutine(DelayedSound71Routine(delay));
}

void SoundEvents::OnPickupReached(const CellRef& cell) {
    // The cell and its pickup may both be empty. Kind 0 plays sound 65, kind 1 the coin sound 64,
    // and other kinds are silent.
    if (!cell || !cell->pickup) return;
    if (cell->pickup->kind == 0)
        PlaySound(SoundId::Pickup);
    else if (cell->pickup->kind == 1)
        PlaySound(SoundId::Coin);
}

void SoundEvents::OnCheckpointReached(const CellRef&) {
    PlaySound68UnlessMenuScreen();
}

void SoundEvents::OnMusicSelected(int trackId) {
    // Stored even in a challenge, where it has no effect on the music at the start of play because
    // ChallengeTrack goes by tempo.
    playMusicId = trackId;
    if (director_ && director_->IsChallengeMode()) return;
    try {
        const std::array<int, 3> t = GetTrackList();
        Ref<SoundBank> bank = SoundBank::Instance();
        SoundManager* m = Manager();
        if (m && bank && bank->GetTrack(t[0])) {
            // Unlike OnLevelLoaded, this resets before the setup and preload, as a track may
            // already have been prepared for the earlier choice.
            m->Reset(0);
            m->OneTimeSetup(1, 0);
            const int first[] = {t[0]};
            m->PreloadTracks(first);
        }
    } catch (const std::exception& e) {
        GameLog::Exception(e);
    }
}

void SoundEvents::PlayCharacterSound(int id) {
    float pitch = 1.0f;
    // Sound 69 at pitch 1 is used only when there is no picker. With one, its answer replaces the
    // default, and an empty answer means silence.
    std::optional<int> sound = SoundId::CharacterVoice;
    if (variantPicker)
        sound = variantPicker->Pick(id, StepInfo(static_cast<MoveKind>(VariantPicker::kCharacterKind), 0),
                                    pitch, VariantPicker::kSequential);
    if (sound) PlaySoundOrClip(*sound, pitch);
}

void SoundEvents::PlaySoundOrClip(int soundId, float pitch) {
    SoundManager* m = Manager();
    if (!m) return;
    // The clip gets a pitch from its own range; the caller's pitch applies only to the plain
    // sound.
    float clipPitch = kKeepPitch;
    const std::optional<int> clip = FindPresentClip(soundId, clipPitch);
    if (clip && IsClipPresent(*clip))
        m->PlayMusic(*clip, clipPitch);
    else
        m->PlayAt(soundId, &transform(), pitch);
}

void SoundEvents::StopSoundOrClip(int soundId) {
    SoundManager* m = Manager();
    if (!m) return;
    // The lookup needs somewhere to write its pitch. The value drawn is thrown away.
    float unused = kKeepPitch;
    const std::optional<int> clip = FindPresentClip(soundId, unused);
    // A stand-in clip is stopped however long it has played, and so is the sound itself.
    if (clip && IsClipPresent(*clip)) m->StopMusic(*clip);
    m->StopEffect(soundId);
}

// --- clip files ----------------------------------------------------------------------------------

std::string SoundEvents::ClipFilePath(int musicClipId) {
    // Wav holds when there is no bank or no entry for the clip. Otherwise the first entry with
    // this id decides the extension.
    FileFormat format = FileFormat::Wav;
    if (Ref<SoundBank> bank = SoundBank::Instance()) {
        for (const auto& entry : bank->musicClipEntries)
            if (entry && entry->id == musicClipId) {
                format = entry->fileFormat;
                break;
            }
    }
    return Files::Combine(SoundManager::MusicClipFolderPath(),
                          SoundManager::MusicClipFileName(musicClipId, format));
}

void SoundEvents::ReconcileClipFiles() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) return;
    // A reference to the facade's own list, so the edits below change it in place.
    std::vector<std::int32_t>& found = facade->GetFoundSoundIds();
    for (const IdName& v : MusicClipId::Values()) {
        const bool present = Files::Exists(ClipFilePath(v.value));
        const bool listed = std::find(found.begin(), found.end(), v.value) != found.end();
        // Erase with remove takes out every copy of the id, and the next line adds one only when
        // it is not listed. With a list of {1}, file 1 gone and file 3 new, the list becomes {} at
        // clip 1 and {3} at clip 3. Ids outside MusicClipId::Values are not touched.
        if (!present && listed) found.erase(std::remove(found.begin(), found.end(), v.value), found.end());
        if (present && !listed) found.push_back(v.value);
    }
}

std::optional<int> SoundEvents::FindPresentClip(int soundId, float& pitch) {
    // Set before any return, so a caller that gets no clip is left with pitch 4.
    pitch = kKeepPitch;
    Ref<SoundBank> bank = SoundBank::Instance();
    if (!bank) return std::nullopt;
    for (const auto& entry : bank->musicClipEntries) {
        if (!entry || entry->soundId != soundId) continue;
        // The first entry for the sound decides: when its file is absent the search ends, and
        // later entries for the same sound are not tried.
        if (!IsClipPresent(entry->id)) return std::nullopt;
        pitch = Random::Range(entry->pitchMin, entry->pitchMax);
        return entry->id;
    }
    return std::nullopt;
}

// Answers from the saved list, which is as current as the last ReconcileClipFiles. Without a
// facade no clip counts as present, and the callers fall back to plain sounds.
bool SoundEvents::IsClipPresent(int musicClipId) {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) return false;
    const std::vector<std::int32_t>& found = facade->GetFoundSoundIds();
    return std::find(found.begin(), found.end(), musicClipId) != found.end();
}

bool SoundEvents::IsMenuScreenShowing() {
    // Calling an empty std::function would throw, so the unset case is answered first.
    if (!menuScreenName) return false;
    try {
        return menuScreenName().find(kMenuScreenNameFragment) != std::string::npos;
    } catch (const std::exception& e) {
        // A failed query counts as no menu screen, so PlaySound68UnlessMenuScreen still plays its
        // sound.
        GameLog::Warning(std::string("sound events: cannot tell the current menu screen: ") + e.what());
        return false;
    }
}

// --- routines ------------------------------------------------------------------------------------

Coroutine SoundEvents::RepeatSoundRoutine(int count, bool playFirst, float interval) {
    const float wait = SafeDelay(interval);
    co_yield nullptr;
    for (int i = 0; i < count; ++i) {
        // With count 3 and interval 0.2, playing first sounds at about 0, 0.2 and 0.4 s after the
        // opening yield; otherwise at 0.2, 0.4 and 0.6 s. A count of 0 or less plays nothing.
        if (playFirst) {
            PlaySound(SoundId::ScreenOpen);
            co_yield WaitForSeconds(wait);
        } else {
            co_yield WaitForSeconds(wait);
            PlaySound(SoundId::ScreenOpen);
        }
    }
}

Coroutine SoundEvents::DelayedMuteRoutine(bool muted, float delay) {
    co_yield WaitForSeconds(SafeDelay(delay));
    // Looked up after the wait, since the manager may have changed or gone in the meantime.
    if (SoundManager* m = Manager()) m->SetMuted(muted);
}

Coroutine SoundEvents::CoinCountRoutine(int amount) {
    co_yield nullptr;
    if (amount <= 0) {
        co_yield nullptr;
        co_return;
    }
    // One tick for every five coins, rounded down, and at least one: 4 coins give 1 tick, 5 give
    // 1, 23 give 4, which last about 0.8 s at kCoinTick.
    const int ticks = amount < 5 ? 1 : amount / 5;
    for (int i = 0; i < ticks; ++i) {
        PlaySound(SoundId::Coin);
        co_yield WaitForSeconds(kCoinTick);
        // Ends the coin sound before the next tick starts it again, so ticks do not pile up.
        if (SoundManager* m = Manager()) m->StopEffect(SoundId::Coin);
    }
}

Coroutine SoundEvents::DelayedSound71Routine(float delay) {
    co_yield WaitForSeconds(SafeDelay(delay));
    PlaySound(SoundId::Landing);
}

Coroutine SoundEvents::LateSoundRoutine() {
    co_yield WaitForSeconds(kLateSoundDelay);
    // Play may have ended within the wait.
    if (!levelOver) lateSoundsEnabled = true;
}

Coroutine SoundEvents::IntroSoundRoutine() {
    co_yield WaitForSeconds(kIntroDelay);
    // A restart goes without the intro. It is asked after the wait, together with the play state;
    // that comparison relies on the states being ordered, with those from kPlaying on counting as
    // started.
    if (director_ && director_->IsRestart()) co_return;
    // Play that started within the wait has already stopped the intro; it would sound over the music.
    if (director_ && director_->State >= PlayState::kPlaying) co_return;
    PlaySoundOrClip(SoundId::LevelIntro, kKeepPitch);
}

Coroutine SoundEvents::PreloadPlaySoundsRoutine() {
    // Copied once at the start, so a later change of character does not alter a run in progress.
    // Without a picker the list is empty and only the fixed set is loaded.
    const std::vector<int> ids = variantPicker ? variantPicker->GetGroupIds(characterId) : std::vector<int>{};
    for (int id : ids) {
        if (SoundManager* m = Manager()) m->PreloadSound(id);
        co_yield WaitForSeconds(kPreloadInterval);
    }
    co_yield WaitForSeconds(kPreloadInterval);
    const std::size_t n = std::size(kPlaySounds);
    for (std::size_t i = 0; i < n; ++i) {
        if (SoundManager* m = Manager()) m->PreloadSound(kPlaySounds[i]);
        // No wait follows the last sound: nine sounds take eight waits, 1.2 s. With four step
        // sounds the whole routine lasts about 0.6 + 0.15 + 1.2 = 1.95 s.
        if (i + 1 < n) co_yield WaitForSeconds(kPreloadInterval);
    }
}

Coroutine SoundEvents::LoadClipsRoutine(bool reset) {
    if (SoundManager* m = Manager()) {
        // The reset has to come before the setup and the loads, which prepare the clips anew.
        if (reset) m->Reset(2);
        m->OneTimeSetup(2, 2);
    }
    for (const IdName& v : MusicClipId::Values()) {
        // Absent clips are passed over without a wait, so two present clips take about 0.3 s
        // however many are missing.
        if (!IsClipPresent(v.value)) continue;
        if (SoundManager* m = Manager()) m->LoadMusic(v.value);
        co_yield WaitForSeconds(kClipLoadInterval);
    }
}

}  // namespace quorvel
