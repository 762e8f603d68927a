// MainMenuScreen: the controller of the play scene's overlay. It owns the overlay's two navigators and the
// screens the play states call up (the HUD at the intro, the results at the end), opens the world-unlock
// popup when a play crosses a world's threshold and the pausing preview at the start of a challenge, and
// chooses the interface language when it starts.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "ui/framework/screen_navigator.h"

namespace quorvel {

class GameDirector;

class MainMenuScreen : public Behaviour {
  public:
    static constexpr float kResumeInputDelay = 0.4f;

    Ref<Prefab> tapJudgePrefab;
    Ref<GameObject> menuRoot;
    Ref<GameObject> playHiddenObject;
    Ref<ScreenNavigator> mainNavigator;
    Ref<ScreenNavigator> popupNavigator;
    Ref<Prefab> overlayScreenA;  // at the music selection
    Ref<Prefab> overlayScreenB;  // at the end of play: the results
    Ref<Prefab> overlayScreenC;  // at the intro: the HUD
    Ref<Prefab> pausePopup;
    Ref<Prefab> worldUnlockPopup;

    // The language choice. The marker names the language family whose variant the device's preferred
    // language decides; empty, no refinement.
    static inline std::string regionLanguageCode = "en";
    static inline std::string defaultLanguageCode = "en";
    static inline std::string alternateLanguageCode = "en";
    static inline std::string languageFamilyMarker;

    // The cached overlay, else the first one found (then cached).
    static Ref<MainMenuScreen> Instance();

    // Picks the language (a stored one always wins), stores it and loads it.
    static void ChooseLanguage();

    void ShowWorldUnlock(int world);
    // Input off, and the pausing popup for the challenge type.
    void ShowPausePopup(int value);
    void ResumeInputAfterDelay();
    // The automatic player's press of the pausing preview's start button: true when it was open.
    bool ClosePausePopup();
    void SetMenuActive(bool active, float delay);

    // The play-state handlers.
    void ShowIntroScreen();
    void ShowSelectScreen();
    void HideForPlay();
    void ShowEndScreen();

  protected:
    void Awake() override;
    void Start() override;

  private:
    Coroutine MenuActiveRoutine(bool active, float delay);
    Coroutine ResumeInputRoutine();
    void SetInputEnabled(bool enabled);
    void StartChallengeJudge();

    Ref<GameDirector> director_;
};

}  // namespace quorvel
