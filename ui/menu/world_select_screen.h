// WorldSelectScreen: one world at a time as a page of level buttons, paged with a previous and a next
// button; the selected level carries a figure of the player's character; Play loads the play scene with
// the selected level (or, before the first completed level, the next onboarding challenge), its
// activation held back while the closing animations run.
#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/coroutine/coroutine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "fx/character/character_sprite_animator.h"
#include "model/modes/play_modes.h"
#include "ui/framework/screen_base.h"
#include "ui/widgets/level_button.h"

namespace quorvel {

class WorldSelectScreen : public ScreenBase, public LevelButtonOwner {
  public:
    // The closing animations' time before the play scene activates.
    static constexpr float kPlayWait = 0.6f;
    static constexpr float kPageHideWait = 0.6f;
    // The selected level's marker goes on a button's child of this name in controller mode.
    static constexpr const char* kMarkerAnchorName = "MarkerAnchor";
    static constexpr std::string_view kCharacterNamePrefix = "character.name.";

    Ref<LevelButtonSpawner> levelSpawner;
    Ref<Button> previousWorldButton;
    Ref<Button> nextWorldButton;
    Ref<TextLabel> completedCountLabel;  // may be absent
    Ref<TextLabel> coinsLabel;           // may be absent
    Ref<TextLabel> secondCoinsLabel;     // may be absent
    Ref<TextLabel> worldCaptionLabel;
    Ref<Prefab> lockedWorldPopup;
    Ref<Prefab> beyondLastWorldPopup;
    Ref<CharacterSpriteAnimator> characterMarker;
    Ref<TextLabel> characterNameLabel;  // may be absent
    Ref<ScreenBase> hostScreen;
    Ref<AudioSource> audioSource;  // made at wake-up when the object has none
    // The appear sound's resources path, loaded when the source has no clip.
    std::string appearSound = "audio/sound/ui_tick";

    int selectedWorld = 0;
    int selectedLevel = 0;
    std::string selectedLevelName;  // empty: none
    int shownWorld = 0;
    int expectedAppearances = 9;
    int appearedCount = 0;
    bool hidden = false;
    bool busy = false;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    void Refresh() override;

    void PreviousWorld() { StepWorld(-1); }
    void NextWorld() { StepWorld(+1); }
    void StepWorld(int delta);
    void ShowWorld(int world, bool held, bool instant);
    void ShowCurrentWorld() { ShowWorld(shownWorld, false, false); }
    void SelectFurthestUnlockedLevel();
    void Play();
    void PlayNextChallenge();
    void ShowSelectedCharacter();
    void UpdateCompletedCount();

    // What the level buttons call.
    void SetSelectedWorld(int world) override { selectedWorld = world; }
    void SelectLevel(const std::string& levelName, int world, int level, Transform* buttonTransform) override;
    void OnButtonAppeared() override;
    bool IsBusy() const override { return busy; }
    Ref<AudioSource> appearSource() const override { return audioSource; }

    // The challenge the onboarding plays next: the first of the configured stages not yet reached.
    static ChallengeParams NextOnboardingChallenge();

  protected:
    void Awake() override;

  private:
    void ParkMarker();
    // The stored last level when the catalogue has it, else (0, 0), saved.
    void ReadLastLevel();
    void HideOwnPopup();
    Coroutine WorldPageRoutine(int world, bool held, bool instant);
    Coroutine SelectRememberedLevelRoutine();
    Coroutine CharacterIdleRoutine();
    Coroutine PlayLevelRoutine(LevelParams level, float wait);
    Coroutine PlayChallengeRoutine(float wait);
};

}  // namespace quorvel
