// DailyRunScreen and CountMessagePopup.
#include "ui/menu/daily_run_screen.h"

#include <memory>

#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/overlay_pause_flag.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_navigator.h"
#include "ui/menu/daily_reset_timer.h"

namespace quorvel {

void DailyRunScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (coinsLabel && !progress.IsNull()) coinsLabel->SetText(std::to_string(progress->GetCoins()));
    Ref<GameConfig> config = GameConfig::Instance();
    const std::string pattern = LanguageManager::Instance().GetTextValue(kRewardKey);
    // Fills at most three labels and copes with fewer or with empty slots. Index 0 asks for
    // difficulty 1, index 2 for difficulty 3; without a configuration the amount shown is 0.
    for (std::size_t i = 0; i < dailyRewardLabels.size() && i < 3; ++i)
        if (dailyRewardLabels[i])
            dailyRewardLabels[i]->SetText(FormatText(
                pattern, {std::to_string(config ? config->GetDailyPickupMaximum(static_cast<int>(i) + 1) : 0)}));
    OverlayPauseFlag::value = false;
}

void DailyRunScreen::SelectDifficulty(int difficulty) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // The choice is stored before today's run is read. The run is then handed by value to the
    // coroutine, which needs nothing more from this screen's state after it has been hidden.
    if (!progress.IsNull()) progress->SetDailyMarker(difficulty);
    const RunParams run = DailyResetTimer::GetTodaysRun();
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    OnHide();
    StartCoroutine(StartRunRoutine(run));
}

Coroutine DailyRunScreen::StartRunRoutine(RunParams run) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRunParams, run);
    // Loading starts before the wait, so it overlaps the closing transition instead of following
    // it. The pending scene is activated only after the host's transition time, or after half a
    // second when there is no host.
    SceneLoader::LoadScene(kPlayScene, true, args, true);
    Ref<PopupHost> host = PopupHost::Instance();
    co_yield WaitForSeconds(host ? host->transitionDuration : 0.5f);
    SceneLoader::ActivatePendingScene();
}

void CountMessagePopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // Without arguments the pointer stays null and the message shows a count of 0.
    const int* count = args ? args->Get<int>(ArgKeys::kCount) : nullptr;
    if (messageText)
        messageText->SetText(FormatText(LanguageManager::Instance().GetTextValue(kMessageKey),
                                        {std::to_string(count ? *count : 0)}));
}

}  // namespace quorvel
