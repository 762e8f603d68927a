// The splash controller and the menu scene's root.
#include "ui/menu/scene_root.h"

#include <memory>

#include "audio/events/sound_events.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/language/device_language.h"
#include "save/manager/save_manager.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

// --- splash ----------------------------------------------------------------------------------------

void SplashController::Start() {
    // The handler is attached before the load is started, so the arrival of the menu scene can't
    // be missed. The object must then outlive its own scene, because FadeRoutine runs on it after
    // the menu has replaced that scene; the DontDestroyOnLoad call below provides for that.
    SceneManager::sceneLoaded().Add(this, &SplashController::OnSceneLoaded);
    StartCoroutine(LoadRoutine(kLoadWait));
    DontDestroyOnLoad(gameObject());
}

Coroutine SplashController::LoadRoutine(float wait) {
    // The argument table travels with the scene load and reaches SceneRoot::ReceiveSceneArgs in
    // the new scene. There the mere presence of kIntroDelay holds back the first menu screen while
    // the splash is still fading.
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kIntroDelay, true);
    co_yield WaitForSeconds(wait);
    SceneLoader::LoadScene(kMenuScene, false, args, false);
    SceneLoader::ActivatePendingScene();
}

void SplashController::OnSceneLoaded(const SceneInfo& scene) {
    // Loads of other scenes are ignored, so the fade starts when build index 1, the menu, reports
    // in.
    if (scene.buildIndex == kMenuScene) StartCoroutine(FadeRoutine(kFadeWait));
}

Coroutine SplashController::FadeRoutine(float wait) {
    co_yield WaitForSeconds(wait);
    if (fadeAnimator) fadeAnimator->SetTrigger(kFadeTrigger);
    // Removal is delayed to let the fade play out. Counted from the menu's load, that is 0.5 s of
    // waiting plus 0.6 s, so the splash is gone after about 1.1 s, just before the 1.2 s intro
    // delay of SceneRoot ends.
    Destroy(gameObjectRef(), kRemoveDelay);
}

// --- scene root ------------------------------------------------------------------------------------

SceneRoot::SceneRoot() {
    OnMessage<ScreenArgsRef>(SceneLoader::kReceiverName, [this](const ScreenArgsRef& args) { ReceiveSceneArgs(args); });
}

Ref<SceneRoot> SceneRoot::Instance() {
    // Awake normally fills instance_. The search covers callers that ask earlier, and it is
    // skipped when no world exists to search in.
    if (!instance_ && World::HasCurrent()) instance_ = FindObjectOfType<SceneRoot>();
    return instance_;
}

Ref<UiRoot> SceneRoot::GetUiRoot() {
    Ref<SceneRoot> root = Instance();
    return root ? root->uiRoot : Ref<UiRoot>();
}

// Creates a manager as a child of the scene root. A missing prefab is logged and gives an empty
// reference, which is why the callers test their instances before use and the rest of the scene
// still comes up.
Ref<GameObject> SceneRoot::Make(const Ref<Prefab>& prefab) {
    if (!prefab) {
        GameLog::Error("scene root: a manager prefab is missing");
        return {};
    }
    Ref<GameObject> copy = Instantiate(prefab);
    if (copy) copy->transform().SetParent(&transform(), true);
    return copy;
}

void SceneRoot::Awake() {
    instance_ = Ref<SceneRoot>::FromThis(this);
    uiRoot = FindObjectOfType<UiRoot>();
    // The creation order is 1, 8, 2, 3, 5, 4, 6, 7, not the numeric one. Keep it when adding a
    // manager, since one created later may look for one created earlier.
    managerInstance1 = Make(managerPrefab1);
    managerInstance8 = Make(managerPrefab8);
    managerInstance2 = Make(managerPrefab2);
    managerInstance3 = Make(managerPrefab3);
    managerInstance5 = Make(managerPrefab5);
    managerInstance4 = Make(managerPrefab4);
    if (managerInstance4) managerInstance4->SetName(kSoundEventsName);
    managerInstance6 = Make(managerPrefab6);
    managerInstance7 = Make(managerPrefab7);
    // The progress facade and the save manager come from separate prefabs, so they are joined
    // here, once both exist. Start depends on this: ChooseLanguage reads and writes the language
    // through the facade.
    Ref<ProgressFacade> progress = managerInstance5 ? managerInstance5->GetComponent<ProgressFacade>() : nullptr;
    Ref<SaveManager> save = managerInstance2 ? managerInstance2->GetComponent<SaveManager>() : nullptr;
    if (progress) progress->SetSaveManager(save);
}

void SceneRoot::ReceiveSceneArgs(const ScreenArgsRef& args) {
    // Without arguments the fields keep their defaults: no intro delay, no menu level, the home
    // screen. Start reads introDelayed, so the arguments have to arrive before it runs.
    if (!args) return;
    introDelayed = args->Has(ArgKeys::kIntroDelay);
    if (args->Has(ArgKeys::kMenuLevel)) {
        const LevelParams* level = args->TryGet<LevelParams>(ArgKeys::kMenuLevel);
        // A key that is present but holds another type clears the level instead of keeping an old
        // one.
        menuLevel = level ? std::optional<LevelParams>(*level) : std::nullopt;
    }
    if (const bool* alternate = args->TryGet<bool>(ArgKeys::kOpenAlternateScreen)) openAlternate = *alternate;
}

void SceneRoot::Start() {
    // The language is chosen before any screen is shown, so the first screen already finds its
    // texts loaded.
    ChooseLanguage();
    if (introDelayed) {
        StartCoroutine(IntroRoutine());
        return;
    }
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransition();
    ShowFirstScreen();
}

Coroutine SceneRoot::IntroRoutine() {
    co_yield WaitForSeconds(kIntroDelay);
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransition();
    ShowFirstScreen();
}

void SceneRoot::ShowFirstScreen() {
    StartCoroutine(MenuMusicRoutine());
    const Ref<Prefab>& screen = openAlternate ? alternateScreenPrefab : homeScreenPrefab;
    // The table takes one of three forms: it holds the menu level if there is one, is empty but
    // not null for the alternate screen, and is null for a plain home screen. With both a level
    // and openAlternate set, the alternate screen receives the level.
    ScreenArgsRef table;
    if (menuLevel) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kMenuLevel, *menuLevel);
        table = args;
    } else if (openAlternate) {
        table = std::make_shared<ScreenArgs>();
    }
    if (uiRoot && uiRoot->mainNavigator)
        uiRoot->mainNavigator->Show(screen, table, 0.0f);
    else
        GameLog::Error("scene root: no UI root with a main navigator to show the first screen on");
}

Coroutine SceneRoot::MenuMusicRoutine() {
    // Lets three frames pass before the sound events are asked to play. If manager 4 was not
    // created, the menu simply stays silent.
    for (int i = 0; i < kMusicFrames; ++i)
        co_yield nullptr;
    Ref<SoundEvents> sounds = managerInstance4 ? managerInstance4->GetComponent<SoundEvents>() : nullptr;
    if (sounds) sounds->StartMenuMusic();
}

void SceneRoot::ChooseLanguage() {
    GameLog::Info("language: choosing the interface language");
    const bool region = isChinaRegion && isChinaRegion();
    LanguageManager& texts = LanguageManager::Instance();
    std::string code;
    if (std::optional<LanguageInfo> device = texts.GetDeviceCultureIfSupported())
        code = device->code;
    else
        code = region ? LanguageSettings::kRegionLanguageCode : LanguageSettings::kDefaultLanguageCode;
    GameLog::Info("language: the device gives " + code);
    if (code.find(LanguageSettings::kLanguageFamilyMarker) != std::string::npos) {
        GameLog::Info("language: preferred " + DeviceLanguage::GetPreferred().value_or("none"));
        const int category = DeviceLanguage::GetCategory();
        GameLog::Info("language: category " + std::to_string(category));
        if (category == DeviceLanguage::kSecondVariant) code = LanguageSettings::kRegionLanguageCode;
        if (category == DeviceLanguage::kFirstVariant) code = LanguageSettings::kAlternateLanguageCode;
    }
    GameLog::Info("language: " + code);
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) {
        // The code found so far is handed over as the fallback, so a saved choice wins over the
        // device. The result is written back, which makes a first-run choice the saved one from
        // then on.
        code = progress->GetLanguage(code);
        progress->SetLanguage(code);
    }
    texts.ChangeLanguage(code);
}

}  // namespace quorvel
