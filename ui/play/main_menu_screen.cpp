// The play scene's overlay: language choice, the play states' screens, the world-unlock announcement and
// the challenge's pausing preview.
#include "ui/play/main_menu_screen.h"

#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "core/input/input_controller.h"
#include "core/judge/tap_timing_judge.h"
#include "core/session/play_session.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/language/device_language.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/play/pause_popup.h"
#include "ui/play/play_adverts.h"

namespace quorvel {

namespace {
// Runs the play scene's overlay. On start it settles the language before any of its screens is
// asked for, then subscribes to the director, whose events bring up the screens for the intro, the
// music selection and the results. In a challenge it also creates the tap judge, and the judge's
// request for a stage comes back here as the pausing popup, with taps switched off.
// ResumeInputAfterDelay is the way back to accepting taps.
Ref<MainMenuScreen> g_instance;
}

Ref<MainMenuScreen> MainMenuScreen::Instance() {
    // The search serves callers that ask before Awake has run; Awake then stores this overlay in
    // its place.
    if (!g_instance) g_instance = FindObjectOfType<MainMenuScreen>();
    return g_instance;
}

void MainMenuScreen::Awake() {
    g_instance = Ref<MainMenuScreen>::FromThis(this);
}

// Builds a candidate in steps: the device's culture if it is supported, else a default chosen by
// region, then a refinement for one language family. The candidate goes to the saved progress as
// the fallback, and the language that comes back is stored and loaded. Without saved progress the
// candidate is loaded and nothing is stored.
void MainMenuScreen::ChooseLanguage() {
    GameLog::Info("play overlay: choosing the language");
    LanguageManager& texts = LanguageManager::Instance();
    std::string candidate;
    if (std::optional<LanguageInfo> device = texts.GetDeviceCultureIfSupported())
        candidate = device->code;
    else
        candidate = PlayAdverts::IsChinaRegion() ? regionLanguageCode : defaultLanguageCode;
    GameLog::Info("play overlay: language candidate " + candidate);
    // The check for an empty marker is needed because find succeeds at position 0 for an empty
    // text, which would send every candidate through the refinement. The marker may match anywhere
    // in the code: "en" matches "en-GB".
    if (!languageFamilyMarker.empty() && candidate.find(languageFamilyMarker) != std::string::npos) {
        GameLog::Info("play overlay: preferred language " + DeviceLanguage::GetPreferred().value_or(""));
        const int category = DeviceLanguage::GetCategory();
        GameLog::Info("play overlay: language category " + std::to_string(category));
        // A category that is neither variant leaves the candidate as it was.
        if (category == DeviceLanguage::kSecondVariant)
            candidate = regionLanguageCode;
        else if (category == DeviceLanguage::kFirstVariant)
            candidate = alternateLanguageCode;
        GameLog::Info("play overlay: language refined to " + candidate);
    }
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const std::string language = progress ? progress->GetLanguage(candidate) : candidate;
    if (progress) progress->SetLanguage(language);
    texts.ChangeLanguage(language);
}

void MainMenuScreen::Start() {
    ChooseLanguage();
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    director_ = GameDirector::Instance();
    if (director_) {
        // The overlay and the director live and die with the play scene: nothing to take off.
        director_->LevelLoaded.Add(this, &MainMenuScreen::ShowIntroScreen);
        director_->MusicSelectOpened.Add(this, &MainMenuScreen::ShowSelectScreen);
        director_->PlayStarted.Add(this, &MainMenuScreen::HideForPlay);
        // The event passes a bool that ShowEndScreen does not take, hence the lambda. It holds a
        // Ref and tests it instead of relying on a raw this.
        director_->PlayFinished.Add([self = Ref<MainMenuScreen>::FromThis(this)](bool) {
            if (self) self->ShowEndScreen();
        });
        if (director_->playSession) director_->playSession->WorldStarsReached.Add(this, &MainMenuScreen::ShowWorldUnlock);
    }
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransition();
    // This test is the precondition of StartChallengeJudge, which uses the director and its
    // challenge parameters without checking them.
    if (director_ && director_->IsChallengeMode()) StartChallengeJudge();
}

// Both hooks are static functions of the judge and are set before the judge is created, so they
// are in place when its Setup runs.
void MainMenuScreen::StartChallengeJudge() {
    // The judge opens the pausing preview and writes its title and caption on the HUD.
    TapTimingJudge::SetStageScreenOpener([self = Ref<MainMenuScreen>::FromThis(this)](int stage) -> Ref<Behaviour> {
        if (!self) return {};
        self->ShowPausePopup(stage);
        if (!self->mainNavigator) return {};
        // Returns the HUD's instance, not the popup just opened, because GameHud is the screen
        // that implements the judge's title and caption calls.
        return self->mainNavigator->InstanceOf(self->overlayScreenC);
    });
    TapTimingJudge::SetTextLookup([](std::string_view key) -> std::optional<std::string> {
        LanguageManager& texts = LanguageManager::Instance();
        // An empty optional lets the judge tell a key without a translation from a real text.
        if (!texts.HasKey(key)) return std::nullopt;
        return texts.GetTextValue(key);
    });
    if (!tapJudgePrefab) {
        GameLog::Error("play overlay: no tap judge for the challenge");
        return;
    }
    Ref<GameObject> judgeObject = Instantiate(tapJudgePrefab, &transform());
    Ref<TapTimingJudge> judge = judgeObject ? judgeObject->GetComponent<TapTimingJudge>() : Ref<TapTimingJudge>();
    if (!judge) {
        GameLog::Error("play overlay: the tap judge prefab has no judge");
        return;
    }
    // The director is assigned before Setup so that the judge already has it when it sets up the
    // challenge type.
    judge->director = director_;
    judge->Setup(director_->GetChallengeParams()->type);
}

void MainMenuScreen::ShowIntroScreen() {
    if (mainNavigator) mainNavigator->Show(overlayScreenC, nullptr, 0.0f);
}

void MainMenuScreen::ShowSelectScreen() {
    if (mainNavigator && overlayScreenA) mainNavigator->Show(overlayScreenA, nullptr, 0.0f);
}

void MainMenuScreen::HideForPlay() {
    GameLog::Info("play overlay: play started");
    // With the developer flag set the object stays visible during play. ShowEndScreen switches it
    // on again in either case.
    if (!DebugSwitches::IsDeveloperFlag() && playHiddenObject) playHiddenObject->SetActive(false);
}

void MainMenuScreen::ShowEndScreen() {
    if (mainNavigator) mainNavigator->Show(overlayScreenB, nullptr, 0.0f);
    if (playHiddenObject) playHiddenObject->SetActive(true);
}

void MainMenuScreen::ShowWorldUnlock(int world) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // The index comes from an event and is used on the tables below, so a world outside the
    // catalog ends here without a popup.
    if (!catalog || world < 0 || world >= static_cast<int>(catalog->worlds.size())) return;
    auto args = std::make_shared<ScreenArgs>();
    args->Set<std::string>(ArgKeys::kWorldCaption,
                           LanguageManager::Instance().GetTextValue(ContentCatalog::WorldCaptionKey(world)));
    Ref<GameConfig> config = GameConfig::Instance();
    // Choosing between a member and a temporary yields a temporary copy, which the const reference
    // keeps alive to the end of the method.
    const std::vector<int>& thresholds = config ? config->worldTable.starsToOpen : std::vector<int>{};
    // The threshold table may be shorter than the list of worlds. With thresholds 0, 30 and 80,
    // world 2 gives 80 and world 3 gives 0.
    args->Set<int>(ArgKeys::kWorldThreshold, world < static_cast<int>(thresholds.size()) ? thresholds[world] : 0);
    if (popupNavigator) popupNavigator->Show(worldUnlockPopup, args, 0.0f);
}

// Taps go off before the popup is requested, so none count in play while it opens. The popup
// receives this overlay among its arguments, which gives it access to ResumeInputAfterDelay.
void MainMenuScreen::ShowPausePopup(int value) {
    SetInputEnabled(false);
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kMenuController, Ref<MainMenuScreen>::FromThis(this));
    args->Set<int>(ArgKeys::kChallengeType, value);
    if (popupNavigator) popupNavigator->Show(pausePopup, args, 0.0f);
}

bool MainMenuScreen::ClosePausePopup() {
    // The cast gives null both when no popup is open and when the current one is of another type,
    // so false covers both and another popup is left alone.
    auto* popup = popupNavigator ? dynamic_cast<CharacterPausePopup*>(popupNavigator->GetCurrentScreen()) : nullptr;
    if (!popup) return false;
    popup->Close();
    return true;
}

void MainMenuScreen::ResumeInputAfterDelay() {
    StartCoroutine(ResumeInputRoutine());
}

Coroutine MainMenuScreen::ResumeInputRoutine() {
    // Taps stay off for another 0.4 seconds after the call, so a press made right after it does
    // not count in play.
    co_yield WaitForSeconds(kResumeInputDelay);
    SetInputEnabled(true);
}

void MainMenuScreen::SetInputEnabled(bool enabled) {
    // The member is set in Start; the lookup covers calls that come before it.
    Ref<GameDirector> director = director_ ? director_ : GameDirector::Instance();
    if (director && director->inputController) director->inputController->SetAcceptingTaps(enabled);
}

void MainMenuScreen::SetMenuActive(bool active, float delay) {
    // Delays up to 0.01 seconds, zero and negative ones included, take effect within this call
    // without a coroutine; a delay of 0.5 goes through the routine below.
    if (delay <= 0.01f) {
        if (menuRoot) menuRoot->SetActive(active);
        return;
    }
    StartCoroutine(MenuActiveRoutine(active, delay));
}

Coroutine MainMenuScreen::MenuActiveRoutine(bool active, float delay) {
    co_yield WaitForSeconds(delay);
    if (menuRoot) menuRoot->SetActive(active);
}

}  // namespace quorvel
