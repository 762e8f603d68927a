// The settings screen.
#include "ui/menu/settings_screen.h"

#include <memory>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "model/analytics/analytics_events.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/cloud/cloud_data_service.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "save/facade/progress_facade.h"
#include "services/root/services_root.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"

namespace quorvel {
namespace {

// Shows the game's settings and writes each change straight to the progress facade or the effects
// setting. Awake gathers the list rows once; OnShow binds the switches, animates the rows in and
// calls Refresh, which loads the stored values into the controls, and OnHide undoes the binding.
// Actions that need a connection go through Guarded, which holds the blocking overlay up until the
// check answers. The platform and sign-in hooks are shared with the home screen through
// HomeScreen::services, and any of them may be unset, so they are tested before they are called.
constexpr const char* kEventOpened = "settings_opened";
constexpr const char* kEventSoundOn = "settings_sound_on";
constexpr const char* kEventSoundOff = "settings_sound_off";
constexpr const char* kEventTapFeedbackOn = "settings_tap_feedback_on";
constexpr const char* kEventTapFeedbackOff = "settings_tap_feedback_off";
constexpr const char* kEventEffectsOn = "settings_effects_on";
constexpr const char* kEventEffectsOff = "settings_effects_off";
constexpr const char* kEventCloudOn = "settings_cloud_on";
constexpr const char* kEventCloudOff = "settings_cloud_off";
constexpr const char* kEventRate = "settings_rate";
constexpr const char* kEventAchievements = "settings_achievements";
constexpr const char* kEventLeaderboard = "settings_leaderboard";
constexpr const char* kEventNoConnection = "settings_no_connection";
constexpr const char* kEventLanguage = "settings_language";
constexpr const char* kLanguageParameter = "language";
constexpr Color kGreen(0, 1, 0, 1);

Ref<ProgressFacade> Progress() { return ProgressFacade::Instance(); }

void ShowOverlay(bool show) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) show ? overlay->Show() : overlay->Hide();
}

// An unset hook counts as signed out.
bool SignedIn() { return HomeScreen::services.isSignedIn && HomeScreen::services.isSignedIn(); }
bool OnPhone() { return PlatformInfo::Is(PlatformInfo::kPhone); }

void SetActive(const Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

// Looks for an animator below the row when the prefab names none, and hashes the parameter name
// once so that Show and Hide can use the number.
void AnimatorBoolToggle::Awake() {
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
    showHash = Animator::StringToHash(kShowBool);
}

void AnimatorBoolToggle::Show() {
    // The row was switched off by SettingsScreen::Awake, so it is activated before its animator is
    // given the show bool.
    gameObject().SetActive(true);
    if (animator) animator->SetBool(showHash, true);
}

// Clears the bool but leaves the object active, so that the animator can still play the row's way
// out.
void AnimatorBoolToggle::Hide() {
    if (animator) animator->SetBool(showHash, false);
}

void AnimatorBoolToggle::OnSelect() {
    if (PlatformInfo::Is(PlatformInfo::kController) && owner) owner->ScrollToRow(index);
}

void SettingsScreen::Awake() {
    // The list is rebuilt from nothing, and without a container it stays empty, which Show, Hide
    // and ScrollToRow all cope with.
    rows.clear();
    if (!rowContainer) return;
    // The active rows in hierarchy order, found before any is switched off.
    std::vector<Ref<AnimatorBoolToggle>> found;
    // An explicit stack walks the hierarchy depth first, starting at the container itself.
    std::vector<Transform*> stack{&rowContainer->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // An inactive object is skipped with everything below it, so rows switched off in the
        // prefab get no index and are never shown by this screen.
        if (!t->gameObject().activeSelf()) continue;
        if (Ref<AnimatorBoolToggle> row = t->gameObject().GetComponent<AnimatorBoolToggle>()) found.push_back(row);
        // Children are pushed last to first because the stack hands back the newest entry: with
        // children A, B, C the pushes are C, B, A, and A is visited first.
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    for (const Ref<AnimatorBoolToggle>& row : found) {
        row->owner = Ref<SettingsScreen>::FromThis(this);
        // The index is the row's place among the collected rows, which is what ScrollToRow divides
        // by the row count.
        row->index = static_cast<int>(rows.size());
        rows.push_back(row);
    }
    for (const Ref<AnimatorBoolToggle>& row : rows) row->gameObject().SetActive(false);
}

void SettingsScreen::BindSwitches(bool bind) {
    // Holds references to the switch fields, not copies. The array lives only for this call, so
    // they can't outlast the screen.
    struct Binding {
        Ref<ToggleGroupCycler>& cycler;
        void (SettingsScreen::*handler)(int);
    };
    const Binding bindings[] = {{soundToggle, &SettingsScreen::OnSoundToggled},
                                {tapFeedbackToggle, &SettingsScreen::OnTapFeedbackToggled},
                                {effectsToggle, &SettingsScreen::OnEffectsToggled},
                                {cloudSyncToggle, &SettingsScreen::OnCloudSyncToggled}};
    for (const Binding& b : bindings) {
        if (!b.cycler) continue;
        // Removing before adding keeps a handler from being attached twice when OnShow runs again
        // without an OnHide between, which would save and report each tap twice.
        b.cycler->changed.Remove(this, b.handler);
        if (bind) b.cycler->changed.Add(this, b.handler);
    }
}

void SettingsScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    if (scrollView) scrollView->SetVerticalNormalizedPosition(1.0f);
    // Any switch taps from here on reach the handlers; OnHide takes them off again.
    BindSwitches(true);
    for (const Ref<AnimatorBoolToggle>& row : rows)
        if (row) row->Show();
    // This has to follow the loop above, because Show activates row objects and could bring the
    // effects row back.
    if (effectsToggle) effectsToggle->gameObject().SetActive(false);
    SetActive(controllerOnlyObject, PlatformInfo::Is(PlatformInfo::kController));
    Ref<GameConfig> config = GameConfig::Instance();
    if (config && config->advertisingSwitches.displaySwitch) SetActive(switchHiddenControl, false);
    Refresh();
    AnalyticsEvents::LogEvent(kEventOpened);
}

void SettingsScreen::OnHide() {
    ScreenBase::OnHide();
    BindSwitches(false);
    for (const Ref<AnimatorBoolToggle>& row : rows)
        if (row) row->Hide();
    // Reports the language in force when the screen closes, not every step through the list.
    // Refresh also goes through SetLanguage, so the event is sent even if the player changed
    // nothing; it is skipped when no language could be set.
    if (chosenLanguageIndex >= 0 && chosenLanguageIndex < static_cast<int>(languages.size()))
        AnalyticsEvents::LogEventWithParameter(kEventLanguage, kLanguageParameter,
                                               languages[chosenLanguageIndex].code);
}

void SettingsScreen::Refresh() {
    chosenLanguageIndex = -1;
    Ref<ProgressFacade> progress = Progress();
    if (progress) {
        // Sound is stored as a volume but shown as a switch: anything above 0 selects state 1, so
        // 0.3 shows as on.
        if (soundToggle) soundToggle->SelectInitial(progress->GetMasterVolume() > 0.0f ? 1 : 0);
        if (tapFeedbackToggle) tapFeedbackToggle->SelectInitial(progress->GetSettingsToggle() ? 1 : 0);
        // Mode 2 means cloud sync is on and any other value shows as off. OnCloudSyncToggled
        // writes 2 and 1 to match.
        if (cloudSyncToggle) cloudSyncToggle->SelectInitial(progress->GetOptionMode() == 2 ? 1 : 0);
    }
    if (effectsToggle) {
        Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance();
        std::shared_ptr<EffectsPreset> preset = setting ? setting->Current() : nullptr;
        // Kind 2 is the on state, as in OnEffectsToggled. No setting or no preset shows as off.
        effectsToggle->SelectInitial(preset && preset->kind == 2 ? 1 : 0);
    }
    languages = LanguageManager::Instance().supportedLanguages();
    const std::string stored =
        progress ? progress->GetLanguage(LanguageManager::kFallbackLanguage) : LanguageManager::kFallbackLanguage;
    // If the stored code is not in the list, languageIndex keeps its earlier value, which is 0 on
    // the first showing. The SetLanguage call below then applies and saves that language in place
    // of the unknown one.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].code == stored) {
            languageIndex = static_cast<int>(i);
            break;
        }
    }
    SetLanguage(languageIndex);
    Ref<GameConfig> config = GameConfig::Instance();
    const bool adsOff = config && config->advertisingSwitches.adsOff;
    // The rate control disappears once the option flag is set or the configuration's adsOff switch
    // is on. Without progress data or a configuration it stays visible.
    SetActive(rateControl, !(progress && progress->GetOptionFlag()) && !adsOff);
    CloudSwitchEnabled();
    RefreshGameServices();
}

// On a phone the cloud switch can be used without signing in; elsewhere it needs a signed-in
// player. RefreshGameServices calls this again because sign-in and sign-out change the answer.
void SettingsScreen::CloudSwitchEnabled() {
    if (cloudSyncToggle) cloudSyncToggle->SetEnabled(OnPhone() || SignedIn());
}

void SettingsScreen::SetLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(languages.size())) {
        GameLog::Warning("SettingsScreen: no language " + std::to_string(index) + " to choose");
        return;
    }
    // The order is texts, saved choice, label, and the index comes last, so chosenLanguageIndex
    // names a language that was really applied.
    const LanguageInfo& language = languages[index];
    LanguageManager::Instance().ChangeLanguage(language.code);
    if (Ref<ProgressFacade> progress = Progress()) progress->SetLanguage(language.code);
    if (languageLabel) languageLabel->SetText(language.nativeName);
    chosenLanguageIndex = index;
}

void SettingsScreen::NextLanguage() {
    if (languages.empty()) return;
    languageIndex += 1;
    // Wraps round at the end: with three languages, index 2 becomes 3 and then 0.
    if (languageIndex >= static_cast<int>(languages.size())) languageIndex = 0;
    SetLanguage(languageIndex);
}

void SettingsScreen::RefreshGameServices() {
    CloudSwitchEnabled();
    const bool signedIn = SignedIn();
    // A phone keeps the game-services controls visible even when signed out and never offers
    // sign-out. Other platforms show those controls and sign-out to a signed-in player, and
    // sign-in to anyone else.
    if (OnPhone()) {
        for (const Ref<GameObject>& c : gameServicesControls) SetActive(c, true);
        SetActive(signInControl, !signedIn);
        SetActive(signOutControl, false);
        return;
    }
    for (const Ref<GameObject>& c : gameServicesControls) SetActive(c, signedIn);
    SetActive(signOutControl, signedIn);
    SetActive(signInControl, !signedIn);
}

void SettingsScreen::OnSoundToggled(int index) {
    Ref<ProgressFacade> progress = Progress();
    const bool on = index != 0;
    if (progress) progress->SetMasterVolume(on ? 1.0f : 0.0f);
    AnalyticsEvents::LogEvent(on ? kEventSoundOn : kEventSoundOff);
    GameLog::Info(on ? "settings: sound on" : "settings: sound off");
}

void SettingsScreen::OnTapFeedbackToggled(int index) {
    const bool on = index != 0;
    if (Ref<ProgressFacade> progress = Progress()) progress->SetSettingsToggle(on);
    AnalyticsEvents::LogEvent(on ? kEventTapFeedbackOn : kEventTapFeedbackOff);
}

void SettingsScreen::OnEffectsToggled(int index) {
    const bool on = index != 0;
    // On applies kind 2 and off applies kind 1. The event below is raised after this, so listeners
    // that read the setting find the new one.
    if (Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance()) setting->ApplyKind(on ? 2 : 1);
    AnalyticsEvents::LogEvent(on ? kEventEffectsOn : kEventEffectsOff);
    EffectsChanged.Raise();
}

void SettingsScreen::OnCloudSyncToggled(int index) {
    Ref<ProgressFacade> progress = Progress();
    // Turning sync off just stores mode 1 and reports it; no cloud call is made.
    if (index == 0) {
        if (progress) progress->SetOptionMode(1);
        AnalyticsEvents::LogEvent(kEventCloudOff);
        return;
    }
    if (progress) progress->SetOptionMode(2);
    AnalyticsEvents::LogEvent(kEventCloudOn);
    // The mode is saved before the sync starts, because the Refresh that follows the sync sets
    // this switch from the stored mode.
    SyncWithCloud();
    if (!OnPhone()) return;
    Ref<ServicesRoot> services = ServicesRoot::Instance();
    CloudDataServiceBase* cloud = services ? services->GetCloudService() : nullptr;
    // The remaining steps concern phones whose cloud service is missing or unavailable. The dialog
    // tells the player so, but mode 2 stays saved and the switch stays on.
    if (cloud && cloud->IsAvailable()) return;
    if (Ref<UiRoot> root = GetUiRoot()) {
        root->ShowDialog(0, LanguageManager::Instance().GetTextValue(kCloudUnavailableKey), 1, {kGreen},
                         {LanguageManager::Instance().GetTextValue(kOkKey)},
                         [root](int) {
                             if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
                         });
    }
}

void SettingsScreen::SyncWithCloud() {
    Ref<ProgressFacade> progress = Progress();
    if (!progress) return;
    // The overlay goes up before the request and comes down in the callback whether or not the
    // sync succeeded. Refresh then reloads the controls, since the sync may have changed the
    // stored values.
    ShowOverlay(true);
    progress->SyncWithCloud([self = Ref<SettingsScreen>::FromThis(this)](bool) {
        ShowOverlay(false);
        if (self) self->Refresh();
    });
}

// Runs an action after a connection check. On success the action runs and then its event is
// logged; on failure the player gets a message and the no-connection event is logged instead. A
// null event, as for sign-in, keeps both outcomes out of analytics.
void SettingsScreen::Guarded(std::function<void()> action, const char* event) {
    ShowOverlay(true);
    // The overlay is lowered first and without needing the screen, so a screen that went away
    // during the check can't leave the game blocked.
    auto done = [self = Ref<SettingsScreen>::FromThis(this), action = std::move(action), event](bool connected) {
        ShowOverlay(false);
        if (connected) {
            if (action) action();
            if (event) AnalyticsEvents::LogEvent(event);
            return;
        }
        if (self)
            if (Ref<UiRoot> root = self->GetUiRoot()) root->ShowMessage();
        if (event) AnalyticsEvents::LogEvent(kEventNoConnection);
    };
    if (HomeScreen::services.checkConnection)
        HomeScreen::services.checkConnection(std::move(done));
    else
        done(false);
}

void SettingsScreen::OnSignInPressed() {
    Guarded(
        [self = Ref<SettingsScreen>::FromThis(this)] {
            if (!HomeScreen::services.signIn) return;
            // Sign-in answers later, so the controls are refreshed from its callback, and only if
            // the screen still exists. Failure refreshes them too.
            HomeScreen::services.signIn([self](bool, std::string) {
                if (self) self->RefreshGameServices();
            });
        },
        nullptr);
}

void SettingsScreen::OnSignOutPressed() {
    if (HomeScreen::services.signOut) HomeScreen::services.signOut();
    // The sign-out hook reports nothing back, so the routine holds the overlay for 1.2 s and then
    // reads the sign-in state again.
    StartCoroutine(SignOutRoutine());
}

Coroutine SettingsScreen::SignOutRoutine() {
    ShowOverlay(true);
    co_yield WaitForSeconds(kSignOutWait);
    RefreshGameServices();
    ShowOverlay(false);
}

void SettingsScreen::OnRatePressed() {
    Guarded(
        [self = Ref<SettingsScreen>::FromThis(this)] {
            if (self)
                if (Ref<UiRoot> root = self->GetUiRoot()) root->ShowLinkPrompt();
        },
        kEventRate);
}

void SettingsScreen::OnAchievementsPressed() {
    Guarded([] { if (HomeScreen::services.showAchievements) HomeScreen::services.showAchievements(); },
            kEventAchievements);
}

void SettingsScreen::OnLeaderboardPressed() {
    // The one leaderboard the game has (id 2) is the one the services show.
    Guarded([] { if (HomeScreen::services.showLeaderboard) HomeScreen::services.showLeaderboard(); },
            kEventLeaderboard);
}

void SettingsScreen::ShowAlternatePanel() {
    SetActive(alternatePanel, true);
    SetActive(mainPanel, false);
}

void SettingsScreen::ScrollToRow(int index) {
    if (!scrollView || rows.empty()) return;
    // Position 1 is the top of the list. With five rows, row 0 gives 1.0 and row 2 gives 0.6. The
    // empty check above prevents a division by zero.
    scrollView->SetVerticalNormalizedPosition(1.0f - static_cast<float>(index) / static_cast<float>(rows.size()));
}

void SettingsScreen::SyncScrollIndicator() {
    // Copies the list's position to the indicator, one way: moving the indicator is not handled
    // here.
    if (scrollIndicator && scrollView) scrollIndicator->SetValue(scrollView->verticalNormalizedPosition());
}

}  // namespace quorvel
