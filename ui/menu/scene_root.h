// The splash and the menu scene's root. The splash waits a moment, loads the menu scene, survives the
// load, fades out once the menu is up and removes itself. The scene root creates the menu scene's
// managers in their order, receives the scene arguments, chooses the interface language, starts the
// menu music and shows the first menu screen.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "model/modes/play_modes.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

class UiRoot;
struct SceneInfo;

class SplashController : public Behaviour {
  public:
    static constexpr const char* kFadeTrigger = "FadeOut";
    static constexpr float kLoadWait = 1.0f;
    static constexpr float kFadeWait = 0.5f;
    static constexpr float kRemoveDelay = 0.6f;
    static constexpr int kMenuScene = 1;

    Ref<Animator> fadeAnimator;

  protected:
    void Start() override;

  private:
    void OnSceneLoaded(const SceneInfo& scene);
    Coroutine LoadRoutine(float wait);
    Coroutine FadeRoutine(float wait);
};

// The language settings the menu and the play scene's language choice share.
struct LanguageSettings {
    static constexpr const char* kDefaultLanguageCode = "en";
    static constexpr const char* kRegionLanguageCode = "ru";
    static constexpr const char* kAlternateLanguageCode = "ru";
    static constexpr const char* kLanguageFamilyMarker = "zh";
};

class SceneRoot : public Behaviour {
  public:
    static constexpr const char* kSoundEventsName = "Sound Events";
    static constexpr float kIntroDelay = 1.2f;
    static constexpr int kMusicFrames = 3;

    // Prefab 1 the catalogue, 2 the save manager, 4 the sound events, 5 the progress facade.
    Ref<Prefab> managerPrefab1, managerPrefab2, managerPrefab3, managerPrefab4, managerPrefab5, managerPrefab6,
        managerPrefab7, managerPrefab8;
    Ref<Prefab> homeScreenPrefab;
    Ref<Prefab> alternateScreenPrefab;
    Ref<UiRoot> uiRoot;
    Ref<GameObject> managerInstance1, managerInstance2, managerInstance3, managerInstance4, managerInstance5,
        managerInstance6, managerInstance7, managerInstance8;
    bool introDelayed = false;
    std::optional<LevelParams> menuLevel;
    bool openAlternate = false;

    // The ad service's region check; none: not the region.
    static inline std::function<bool()> isChinaRegion;

    SceneRoot();

    static Ref<SceneRoot> Instance();
    static Ref<UiRoot> GetUiRoot();
    void ReceiveSceneArgs(const ScreenArgsRef& args);
    // The saved language, else the device's when the texts have it, else the default; saved and loaded.
    static void ChooseLanguage();
    void ShowFirstScreen();

  protected:
    void Awake() override;
    void Start() override;

  private:
    Coroutine IntroRoutine();
    Coroutine MenuMusicRoutine();
    Ref<GameObject> Make(const Ref<Prefab>& prefab);

    static inline Ref<SceneRoot> instance_;
};

}  // namespace quorvel
