// The world announcement's count-up and the coin-shortfall popup's routes.
#include "ui/play/unlock_popups.h"

#include "engine/core/world.h"
#include "engine/ui/selectable.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/play/main_menu_screen.h"

namespace quorvel {

// Every argument is optional: without a caption the label is emptied, and without a threshold the
// count runs with target 0.
void WorldUnlockPopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    const int* threshold = args ? args->Get<int>(ArgKeys::kWorldThreshold) : nullptr;
    const std::string* caption = args ? args->Get<std::string>(ArgKeys::kWorldCaption) : nullptr;
    if (captionLabel) captionLabel->SetText(caption ? *caption : std::string());
    // Only the presence of the key matters, not its value. The counters are hidden and no routine
    // is started.
    if (args && args->Has(ArgKeys::kSkipCountUp)) {
        for (const Ref<GameObject>& object : counterObjects)
            if (object) object->SetActive(false);
        return;
    }
    // An earlier show with kSkipCountUp may have hidden these, so they are turned on again before
    // counting.
    for (const Ref<GameObject>& object : counterObjects)
        if (object) object->SetActive(true);
    StartCoroutine(CountUpRoutine(threshold ? *threshold : 0, kCountUpSeconds));
}

Coroutine WorldUnlockPopup::CountUpRoutine(int target, float duration) {
    // A threshold of 0 has nothing to count: its one text is the final one.
    if (target <= 0) {
        // Negative targets end here too, which keeps the division below away from zero.
        ShowCount(0, 0);
        co_return;
    }
    // The duration is spread over the steps between numbers. Target 4 with duration 2 gives a step
    // of 0.5 s: five texts, 0 to 4, with four waits between them.
    const float step = duration / static_cast<float>(target);
    for (int n = 0; n <= target; ++n) {
        ShowCount(n, target);
        // Leaves before the wait, so the routine ends as soon as the final number is shown.
        if (n == target) break;
        co_yield WaitForSeconds(step);
    }
}

void WorldUnlockPopup::ShowCount(int n, int target) {
    if (!counterLabel) return;
    counterLabel->SetText(FormatText(LanguageManager::Instance().GetTextValue(kCounterFormatKey),
                                     {std::to_string(n), std::to_string(target)}));
}

void TimedRewardScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    const int* missing = args ? args->Get<int>(ArgKeys::kMissingCoins) : nullptr;
    // A missing amount is logged but does not stop the popup, which then shows 0.
    if (!missing) GameLog::Error("shortfall popup: shown without the missing coins");
    if (shortfallLabel)
        shortfallLabel->SetText(FormatText(LanguageManager::Instance().GetTextValue(kShortfallKey),
                                           {std::to_string(missing ? *missing : 0)}));
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (dailyBestLabel)
        dailyBestLabel->SetText(std::to_string(progress ? progress->GetDailyBestTotal() : 0) + kPercentSuffix);
    // Set again on each show, because both route buttons read it later through BringBackPlayMenu.
    openedFromPlay = args && args->Has(ArgKeys::kFromPlay);
    if (PlatformInfo::Is(PlatformInfo::kController))
        for (const Ref<Selectable>& selectable : gameObject().GetComponentsInChildren<Selectable>(true))
            selectable->SetTransition(SelectableTransition::None);
}

void TimedRewardScreen::BringBackPlayMenu() {
    if (!openedFromPlay) return;
    if (Ref<MainMenuScreen> menu = MainMenuScreen::Instance()) menu->SetMenuActive(true, kMenuBackDelay);
}

void TimedRewardScreen::OnDailyPressed() {
    AnalyticsEvents::LogEvent(kDailyEvent, nullptr);
    OpenDailyScreen();
}

// The play menu is brought back before the root is looked up, so that happens even when there is
// no root. The popup is hidden before the daily screen is shown, and it closes even if dailyScreen
// is unset.
void TimedRewardScreen::OpenDailyScreen() {
    BringBackPlayMenu();
    Ref<UiRoot> root = GetUiRoot();
    if (!root) return;
    if (root->popupNavigator) root->popupNavigator->HideCurrent();
    if (root->mainNavigator && dailyScreen) root->mainNavigator->Show(dailyScreen, nullptr, 0.0f);
}

void TimedRewardScreen::OnOtherPressed() {
    BringBackPlayMenu();
    Ref<UiRoot> root = GetUiRoot();
    if (!root) return;
    if (root->popupNavigator) root->popupNavigator->HideCurrent();
    // Checked only after the popup is hidden, so without a target screen the press just closes the
    // popup.
    if (!otherScreen) return;
    // Run by the root, so that it outlives this popup.
    root->StartCoroutine([](Ref<UiRoot> root, Ref<Prefab> screen) -> Coroutine {
        // The lambda captures nothing and takes root and screen by value, so the coroutine keeps
        // its own copies across the wait and never touches the popup.
        co_yield WaitForSeconds(kOtherScreenWait);
        // The root may have gone during the wait, so it is tested again.
        if (root && root->mainNavigator) root->mainNavigator->Show(screen, nullptr, kOtherScreenShowDelay);
    }(root, otherScreen));
}

}  // namespace quorvel
