// SoundEvents: the one component that binds sounds and music to what happens in the game: screens,
// shops, adverts and the promotion popup in every scene (their cues, owned here); the director, ball
// and board in the play scene, whose builder connects them. Every reaction is a short call into the
// sound manager.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "model/board/move_kind.h"
#include "model/play/game_director_base.h"

namespace quorvel {

class ProgressFacade;
class SoundManager;
class VariantPicker;

class SoundEvents : public Behaviour {
  public:
    static constexpr float kKeepPitch = 4.0f;
    static constexpr float kIntroDelay = 0.5f;
    static constexpr float kLateSoundDelay = 0.1f;
    static constexpr float kPreloadInterval = 0.15f;
    static constexpr float kClipLoadInterval = 0.15f;
    static constexpr float kCoinTick = 0.2f;
    static constexpr float kUnmuteDelay = 0.5f;
    // The current menu screen counts as the menu when its object's name contains this.
    static constexpr const char* kMenuScreenNameFragment = "Main Menu";

    // Instantiated under this object on every enable, when set.
    Ref<Prefab> attachedPrefab;
    // Left empty, they are found in the scene or added to this object on awake.
    Ref<SoundManager> soundManager;
    Ref<VariantPicker> variantPicker;

    int playMusicId = 21;            // the play music; the first entry of the track list
    bool levelOver = false;          // play has finished; cleared when a level has loaded
    bool skipNextLaunch = false;     // the next launch step is silent (set with the pair sound)
    bool lateSoundsEnabled = false;  // from 0.1 s after play starts until it finishes
    int characterId = 0;             // the selected character, read when the level has loaded

    // Set by the menu root: the name of the object of the screen its navigator shows. Unset while there
    // is no menu root; it may throw when there is no current screen.
    static inline std::function<std::string()> menuScreenName;

    // --- called by other parts ----------------------------------------------------------------------

    // Once by the menu scene's root: the menu music and the popup's pause and resume.
    void StartMenuMusic();
    // Once by the play scene's builder: the director's events, and the facade whose music choice the
    // level plays (read when the level has loaded). The ball's and the board's events go to the
    // reactions below (OnStepped, OnBandChanged, OnPairSignal, OnValueSignal, PlaySound70).
    void FollowDirector(GameDirectorBase& director, Ref<ProgressFacade> musicChoice);

    // { playMusicId, 0, 0 }.
    std::array<int, 3> GetTrackList() const;

    // --- reactions ------------------------------------------------------------------------------------

    void RepeatOpenSound(int count, bool playFirst, float interval);
    void PlayRequestedSound(int soundId);
    void PlayRandomSound8To11();
    void PlaySound5();
    void PlaySound7();
    void PlaySound70();
    void PlaySound73();
    void PlaySound76();
    void PlaySound74WhilePlaying();
    void PlaySound68UnlessMenuScreen();
    void StopIntro();
    void StopIntroAndWin();
    void CharacterSoundThenStopIntro(int characterId);
    void StopIntroThenCharacterSound(int characterId);
    void PauseMenuMusic();
    void ResumeMenuMusic();
    void StopAllAndResumeMenuMusic();
    void MuteForAd(bool shown);
    void MuteForAdDelayedUnmute(bool shown);
    void CountCoins(int amount);

    void OnLevelLoaded();
    void OnPlayStarted();
    void OnPlayFinished(bool won);
    void OnStepped(StepInfo key);
    void OnPairSignal(int a, int b);
    void OnBandChanged(int tier);
    void OnValueSignal(float delay);
    void OnPickupReached(const CellRef& cell);
    void OnCheckpointReached(const CellRef& cell);
    void OnMusicSelected(int trackId);

    void PlayCharacterSound(int characterId);
    // The sound's music clip when its file is present, else the sound itself.
    void PlaySoundOrClip(int soundId, float pitch);
    void StopSoundOrClip(int soundId);

    // --- clip files -----------------------------------------------------------------------------------

    // Brings the saved list of found clips in step with the clip files in the data folder (not saved).
    static void ReconcileClipFiles();
    // The music clip that stands in for the sound when its file is present, with a pitch from the
    // clip's range; none (pitch 4) otherwise.
    static std::optional<int> FindPresentClip(int soundId, float& pitch);
    static bool IsClipPresent(int musicClipId);
    static std::string ClipFilePath(int musicClipId);
    static bool IsMenuScreenShowing();

    // The manager every reaction plays through; none (logged once) when the scene has none.
    SoundManager* Manager();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Subscribe();
    void Unsubscribe();
    int ChallengeTrack(bool setup);
    void PlaySound(int soundId);

    Coroutine RepeatSoundRoutine(int count, bool playFirst, float interval);
    Coroutine DelayedMuteRoutine(bool muted, float delay);
    Coroutine CoinCountRoutine(int amount);
    Coroutine DelayedSound71Routine(float delay);
    Coroutine LateSoundRoutine();
    Coroutine IntroSoundRoutine();
    Coroutine PreloadPlaySoundsRoutine();
    Coroutine LoadClipsRoutine(bool reset);

    Ref<GameDirectorBase> director_;
    Ref<ProgressFacade> musicChoice_;
    bool followsPopup_ = false;
    bool missingManagerLogged_ = false;
};

}  // namespace quorvel
