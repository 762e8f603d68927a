// The results screen's parts that spend or earn something or need the network: the continue panel and
// its two continues, the run's coin doubling for a video, the cloud indicator, sharing, the
// leaderboard and the rate prompt.
#include <cmath>

#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/io/player_prefs.h"
#include "engine/math/mathf.h"
#include "engine/ui/event_system.h"
#include "fx/effects/platform_object_toggler.h"
#include "fx/ui/button_press_effect.h"
#include "fx/ui/graphic_color_setter.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "services/gameservices/game_service_id_table.h"
#include "services/root/services_root.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/play/network_guard.h"
#include "ui/play/play_adverts.h"
#include "ui/play/results_screen.h"
#include "ui/play/share_sheet.h"
#include "ui/widgets/animator_bool_widget.h"

namespace quorvel {

namespace {

// Runs the results screen's coin offers and network actions. A network press puts up a blocking
// overlay and checks the connection; the answer comes back in a probe method, which hides the
// overlay and then shows a video, opens something else or reports the missing connection. The two
// video offers share pendingReward: the probe sets it before the video starts and
// OnRewardedVideoResult reads it to decide what to give. Both kinds of continue end in
// RestartRoutine, and leaving_ keeps a second way out from starting beside the first.
constexpr const char* kContinueOfferEvent = "continue_offered";
constexpr const char* kContinueAdEvent = "continue_ad_pressed";
constexpr const char* kContinueAdFailedEvent = "continue_ad_failed";
constexpr const char* kDoublePressedEvent = "double_coins_pressed";
constexpr const char* kDoubledEvent = "double_coins_rewarded";
constexpr const char* kDoubleFailedEvent = "double_coins_failed";
constexpr const char* kNoConnectionEvent = "no_connection";
constexpr const char* kShareEvent = "result_shared";
constexpr const char* kRateEvent = "rate_pressed";

Ref<ProgressFacade> Facade() {
    return ProgressFacade::Instance();
}

// Without a facade the balance reads as zero, so a continue that has a price leads to the
// shortfall popup instead of a restart.
int Coins() {
    Ref<ProgressFacade> progress = Facade();
    return progress ? progress->GetCoins() : 0;
}

// White stands in when there is no catalog, so callers can tint a graphic without testing for one.
Color Palette(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    return catalog ? catalog->GetColor(id) : Color::white();
}

// Rounds down to tens for the analytics parameters: 137 is sent as "130" and 9 as "0".
std::string Round10(int value) {
    return std::to_string(AnalyticsEvents::RoundDownToMultiple(value, 10));
}

void LogCurrency(const char* source, int amount) {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    if (OnceEventLog* analytics = root ? root->GetAnalytics() : nullptr) analytics->LogValue(source, amount);
}

// The price depends on the checkpoint reached, with -1 passed when there are no play stats.
// Without a config the cost is 0, which SetupContinuePanel shows as free and
// OnContinueWithCoinsPressed lets through without a shortfall.
int ContinueCost(const Ref<GameDirector>& director) {
    Ref<GameConfig> config = GameConfig::Instance();
    const PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    return config ? config->GetContinueCost(stats ? stats->checkpointIndex : -1) : 0;
}

bool FreeContinues() {
    Ref<ProgressFacade> progress = Facade();
    return progress && progress->HasFreeContinues();
}

// The network test: the overlay while it runs, and the connection notice without network.
void Guard(ResultsScreen& screen, void (ResultsScreen::*work)(bool)) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    // The answer arrives through a callback, by which time the screen may be gone, so it is held
    // as a Ref and tested before the call. The probe passed as work has to hide the overlay
    // itself, online or not; the four probes used here do so first.
    NetworkGuard::Check([self = Ref<ResultsScreen>::FromThis(&screen), work](bool online) {
        if (self) ((*self).*work)(online);
    });
}

}  // namespace

void ResultsScreen::NoConnection() {
    if (Ref<UiRoot> root = GetUiRoot()) root->ShowMessage();
    AnalyticsEvents::LogEvent(kNoConnectionEvent, nullptr);
}

// Reached when the connection works but no video is loaded. Another is requested at once, so a
// later press may find one ready; the popup is added in the China region alone.
void ResultsScreen::NoVideo() {
    PlayAdverts::RequestRewardedVideo();
    if (PlayAdverts::IsChinaRegion())
        if (Ref<UiRoot> root = GetUiRoot()) root->ShowPopupPrefabB();
}

// --- continue ----------------------------------------------------------------------------------------

void ResultsScreen::SetupContinuePanel() {
    // Cleared first, so a panel chosen on an earlier show does not carry over when the loop finds
    // none.
    currentContinuePanel = {};
    // A toggler is applied before its result is read, because the active state it leaves behind is
    // what selects the panel. Its target decides if it has one, otherwise its own object does. If
    // several end up active, the last in the list is used.
    for (const Ref<ContinuePanel>& panel : continuePanels) {
        if (!panel) continue;
        Ref<PlatformObjectToggler> toggler = panel->GetComponent<PlatformObjectToggler>();
        if (!toggler) break;
        toggler->Apply();
        GameObject& decided = toggler->target ? *toggler->target : toggler->gameObject();
        if (decided.activeSelf()) currentContinuePanel = panel;
    }
    if (!currentContinuePanel) return;
    // Hidden before the conditions are tested, so the return below leaves no offer on screen. An
    // offer needs a play session with a checkpoint and a play that was not won.
    currentContinuePanel->gameObject().SetActive(false);
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director || !director->playSession || !director->playSession->HasCheckpoint() || Won()) return;
    CountContinueOffer();
    currentContinuePanel->gameObject().SetActive(true);
    if (PlatformInfo::Is(PlatformInfo::kController))
        if (EventSystem* events = EventSystem::current())
            events->SetSelectedGameObject(currentContinuePanel->gameObjectRef());
    // Looked up on first need and kept, so later shows skip the component search.
    if (!continueButtonEffect && continueByVideoButton)
        continueButtonEffect = continueByVideoButton->GetComponent<ButtonPressEffect>();
    // Readiness as of this show; OnContinueByAdProbe tests it again after the press. The effect's
    // savedInteractable and the button get the same value so that the two agree.
    const bool ready = PlayAdverts::IsRewardedVideoReady();
    if (continueButtonEffect) continueButtonEffect->savedInteractable = ready;
    if (continueByVideoButton) continueByVideoButton->SetInteractable(ready);
    if (readyMarker) readyMarker->SetActive(ready);
    if (notReadyMarker) notReadyMarker->SetActive(!ready);
    if (continueColourGraphic) continueColourGraphic->SetColor(Palette(ready ? 18 : 10));
    // A cost of 50 without free continues shows the cost group with "50". A cost of 0, or free
    // continues, shows the free group and leaves the cost label's text untouched.
    const int cost = ContinueCost(director);
    const bool paid = cost != 0 && !FreeContinues();
    if (currentContinuePanel->costGroup) currentContinuePanel->costGroup->SetActive(paid);
    if (currentContinuePanel->freeGroup) currentContinuePanel->freeGroup->SetActive(!paid);
    if (paid && currentContinuePanel->costLabel) currentContinuePanel->costLabel->SetText(std::to_string(cost));
}

// Called once the offer's conditions have been met, so the stored count and the event cover offers
// made, not results screens opened. Players with free continues are left out of both.
void ResultsScreen::CountContinueOffer() {
    if (FreeContinues()) return;
    PlayerPrefs::SetInt(kContinueOffersKey, PlayerPrefs::GetInt(kContinueOffersKey, 0) + 1);
    AnalyticsEvents::LogEvent(kContinueOfferEvent, nullptr);
}

void ResultsScreen::OnContinueByAdPressed() {
    // A press is ignored once a way out has been taken. This method does not set leaving_ itself,
    // because the check or the video may still fail and the screen then stays open;
    // OnRewardedVideoResult claims it when the reward arrives.
    if (leaving_) return;
    Guard(*this, &ResultsScreen::OnContinueByAdProbe);
    AnalyticsEvents::LogEvent(kContinueAdEvent, nullptr);
}

void ResultsScreen::OnContinueByAdProbe(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (!online) {
        NoConnection();
        return;
    }
    // Tested again because time has passed since SetupContinuePanel read the readiness, and the
    // video may no longer be available.
    if (!PlayAdverts::IsRewardedVideoReady()) {
        NoVideo();
        return;
    }
    // The button is shut and the markers are swapped before the video starts, so the same offer
    // cannot be pressed again while it plays.
    if (readyMarker) readyMarker->SetActive(false);
    if (notReadyMarker) notReadyMarker->SetActive(true);
    if (continueByVideoButton) continueByVideoButton->SetInteractable(false);
    // Must be set before the video is shown: the callback brings back just a number, and
    // pendingReward is how OnRewardedVideoResult knows what the video was for.
    pendingReward = ResultsRewardKind::Continue;
    PlayAdverts::ShowRewardedVideo([self = Ref<ResultsScreen>::FromThis(this)](int result) {
        if (self) self->OnRewardedVideoResult(result);
    });
}

void ResultsScreen::OnContinueWithCoinsPressed() {
    if (leaving_) return;
    Ref<GameDirector> director = GameDirector::Instance();
    const int cost = ContinueCost(director);
    const int coins = Coins();
    // Tested before the balance, so a player with free continues is not stopped by a lack of coins
    // and spends nothing. The transition's own duration is the delay here, with kPaidContinueDelay
    // as the fallback when there is no popup host.
    if (FreeContinues()) {
        BeginLeaving();
        Ref<PopupHost> host = PopupHost::Instance();
        if (host) host->RaiseTransitionStart();
        StartCoroutine(RestartRoutine(true, host ? host->transitionDuration : kPaidContinueDelay));
        return;
    }
    // Having exactly the cost is enough. With a cost of 50 and 30 coins, the popup is told that 20
    // are missing. leaving_ stays unset on this path, so the player can return from the popup and
    // press again.
    if (coins < cost) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set<int>(ArgKeys::kMissingCoins, std::abs(coins - cost));
        args->SetFlag(ArgKeys::kFromPlay);
        Ref<UiRoot> root = GetUiRoot();
        if (root && root->popupNavigator && shortfallPopup) root->popupNavigator->Show(shortfallPopup, args, 0.0f);
        return;
    }
    // Spent once: the screen is leaving from here on, so a second press does nothing.
    BeginLeaving();
    if (Ref<ProgressFacade> progress = Facade()) progress->SpendCoins(cost);
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    StartCoroutine(RestartRoutine(true, kPaidContinueDelay));
    LogCurrency(kContinueSource, cost);
}

// --- doubling ----------------------------------------------------------------------------------------

void ResultsScreen::SetupDoubleCoinsOffer() {
    // OnShow has already hidden the button, so each early return here means no offer. One is made
    // for a run that earned at least one coin and has not been doubled, in the China region, with
    // a video loaded.
    if (!doubleCoinsButton) return;
    Ref<GameDirector> director = GameDirector::Instance();
    PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    if (!stats || stats->coinsDoubled) return;
    if (!PlayAdverts::IsChinaRegion()) return;
    if (!director->IsRunMode() || stats->GetSecondCount() < 1) return;
    if (!PlayAdverts::IsRewardedVideoReady()) return;
    doubleCoinsButton->SetInteractable(true);
    doubleCoinsButton->gameObject().SetActive(true);
    // Set off and then on, so the switch goes through a change even if an earlier show left it on.
    if (doubleOfferSwitch) {
        doubleOfferSwitch->SetOff();
        doubleOfferSwitch->SetOn();
    }
    // Shows the amount earned, which is also what the video adds, not the new total.
    if (doubledCoinsLabel)
        doubledCoinsLabel->SetText(LanguageManager::Instance().GetTextValue(kEarnedPrefixKey) +
                                   std::to_string(stats->GetSecondCount()));
    // While the offer stands doubleOfferA is enabled and doubleOfferB disabled;
    // OnRewardedVideoResult swaps them and changes the colour once the coins have been added.
    if (doubleOfferB) {
        if (doubleOfferA) doubleOfferA->SetEnabled(true);
        doubleOfferB->SetEnabled(false);
        if (doubleColourGraphic) doubleColourGraphic->SetColor(Palette(7));
    }
}

void ResultsScreen::OnDoubleCoinsPressed() {
    GameLog::Info("results: double coins pressed");
    Ref<GameDirector> director = GameDirector::Instance();
    PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    // Tested ahead of the network check, so a play whose coins were already doubled starts neither
    // a check nor a video.
    if (!stats || stats->coinsDoubled) return;
    Guard(*this, &ResultsScreen::OnDoubleCoinsProbe);
    // The earned count is sent exactly, the balance rounded down to tens.
    AnalyticsParameters p{{"coins", std::to_string(stats->GetSecondCount())}, {"balance", Round10(Coins())}};
    AnalyticsEvents::LogEvent(kDoublePressedEvent, &p);
}

void ResultsScreen::OnDoubleCoinsProbe(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (!online) {
        NoConnection();
        return;
    }
    if (!PlayAdverts::IsRewardedVideoReady()) {
        NoVideo();
        return;
    }
    pendingReward = ResultsRewardKind::DoubleCoins;
    PlayAdverts::ShowRewardedVideo([self = Ref<ResultsScreen>::FromThis(this)](int result) {
        if (self) self->OnRewardedVideoResult(result);
    });
    GameLog::Info("results: a video for doubled coins");
}

void ResultsScreen::OnRewardedVideoResult(int result) {
    // The next video is requested whatever the result of this one, so it can load while the player
    // is still on the screen.
    PlayAdverts::RequestRewardedVideo();
    GameLog::Info("results: video result " + std::to_string(result) + " for reward " +
                  std::to_string(static_cast<int>(pendingReward)));
    Ref<GameDirector> director = GameDirector::Instance();
    PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    const int collected = stats ? stats->GetSecondCount() : 0;
    if (result == PlayAdverts::kRewarded) {
        // pendingReward is cleared after a reward, so a rewarded result that arrives again gives
        // nothing. The coinsDoubled test below protects the doubling in the same way.
        if (pendingReward == ResultsRewardKind::None) return;
        if (pendingReward == ResultsRewardKind::DoubleCoins && stats && !stats->coinsDoubled) {
            // Read before AddCoins because the count-up starts from it: with 120 coins and 15
            // earned, DoubleCountRoutine runs the label from 120 to 135.
            const int before = Coins();
            if (Ref<ProgressFacade> progress = Facade()) progress->AddCoins(collected);
            if (doubleCoinsButton) doubleCoinsButton->SetInteractable(false);
            if (doubleOfferB) {
                if (doubleOfferA) doubleOfferA->SetEnabled(false);
                doubleOfferB->SetEnabled(true);
                if (doubleColourGraphic) doubleColourGraphic->SetColor(Palette(10));
            }
            // Kept on the play's stats, not on the screen, so showing the same play's results
            // again makes no second offer.
            stats->coinsDoubled = true;
            StartCoroutine(DoubleCountRoutine(collected, before));
            AnalyticsParameters p{{"coins", std::to_string(collected)}, {"balance", Round10(Coins())}};
            AnalyticsEvents::LogEvent(kDoubledEvent, &p);
            LogCurrency(kDoubledSource, collected);
            // Comes after AddCoins, so the balance already holds the extra coins when the sync
            // starts.
            SyncCloud();
        } else if (pendingReward == ResultsRewardKind::Continue && BeginLeaving()) {
            // BeginLeaving in the condition lets this continue start once and closes the other
            // guarded ways out. No coins are spent, as the video stands in for the price.
            Ref<PopupHost> host = PopupHost::Instance();
            if (host) host->RaiseTransitionStart();
            StartCoroutine(RestartRoutine(true, host ? host->transitionDuration : kPaidContinueDelay));
        }
        GameLog::Info("results: reward given");
        pendingReward = ResultsRewardKind::None;
        return;
    }
    // The screen stays open after a video without a reward, so the button lock is lifted here
    // before the failure is logged.
    ButtonPressEffect::ButtonsLocked.Raise(false);
    if (pendingReward == ResultsRewardKind::DoubleCoins) {
        AnalyticsParameters p{{"coins", std::to_string(collected)}, {"balance", Round10(Coins())}};
        AnalyticsEvents::LogEvent(kDoubleFailedEvent, &p);
    } else if (pendingReward == ResultsRewardKind::Continue) {
        AnalyticsEvents::LogEvent(kContinueAdFailedEvent, nullptr);
    }
    if (pendingReward == ResultsRewardKind::None) return;
    GameLog::Info("results: no reward");
}

// --- cloud -------------------------------------------------------------------------------------------

void ResultsScreen::SyncCloud() {
    Ref<ProgressFacade> progress = Facade();
    // Mode 2 alone starts a sync: the indicator is cyan while waiting, then OnCloudSyncResult
    // turns it green or red. In another mode, or without a facade, it goes red at once.
    if (progress && progress->GetOptionMode() == 2) {
        if (cloudIndicator) cloudIndicator->SetCyan();
        progress->SyncWithCloud([self = Ref<ResultsScreen>::FromThis(this)](bool ok) {
            if (self) self->OnCloudSyncResult(ok);
        });
        return;
    }
    if (cloudIndicator) cloudIndicator->SetRed();
}

void ResultsScreen::OnCloudSyncResult(bool ok) {
    if (!cloudIndicator) return;
    if (ok)
        cloudIndicator->SetGreen();
    else
        cloudIndicator->SetRed();
}

// --- sharing, leaderboard, rating ----------------------------------------------------------------------

void ResultsScreen::OnSharePressed() {
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director) return;
    LanguageManager& texts = LanguageManager::Instance();
    Ref<ProgressFacade> progress = Facade();
    std::string caption;
    std::string plays;
    if (director->IsLevelMode()) {
        caption = FormatText(texts.GetTextValue(kLevelCaptionKey), {std::to_string(director->LevelNumber())});
        const LevelParams& level = *director->GetLevelParams();
        plays = Round10(progress ? progress->GetLevelRecord(level.world, level.level).playCount : 0);
    } else if (director->IsRunMode()) {
        caption = texts.GetTextValue(kRunCaptionKey);
        plays = Round10(progress ? progress->GetDailyLevelRecord().playCount : 0);
    } else if (director->IsChallengeMode()) {
        plays = kChallengeSharePrefix;
    }
    const PlayStats* stats = director->GetPlayStats();
    // Progress 0.837 becomes 84 in the shared text, while LogShare rounds it down to 80 for the
    // event.
    const int percent = Mathf::RoundToInt((stats ? stats->progress : 0.0f) * 100.0f);
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    // The caption, play count and percentage are worked out at the press and copied into the
    // callback, so they describe the play the player was looking at.
    NetworkGuard::Check([self = Ref<ResultsScreen>::FromThis(this), caption, plays, percent](bool online) {
        // Hidden before the screen is tested, so the overlay goes away even if the screen no
        // longer exists.
        if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
        if (!self) return;
        if (!online) {
            self->NoConnection();
            return;
        }
        ShareResult(caption, percent);
        LogShare(plays, percent);
    });
}

void ResultsScreen::ShareResult(const std::string& caption, int percent) {
    LanguageManager& texts = LanguageManager::Instance();
    Ref<GameDirector> director = GameDirector::Instance();
    // The won text takes the caption alone; the other takes the percentage first and the caption
    // second, an order the translated texts have to match.
    const bool won = director && director->State == PlayState::kWon;
    const std::string text = won ? FormatText(texts.GetTextValue(kShareWonKey), {caption})
                                 : FormatText(texts.GetTextValue(kShareLostKey), {std::to_string(percent), caption});
    ShareSheet::Share({text, kShareLink});
}

void ResultsScreen::LogShare(const std::string& playCountText, int percent) {
    // A challenge's play count is its name; the event carries it as it is.
    AnalyticsParameters p{{"plays", playCountText}, {"percent", Round10(percent)}};
    AnalyticsEvents::LogEvent(kShareEvent, &p);
}

void ResultsScreen::OnLeaderboardPressed() {
    Guard(*this, &ResultsScreen::OnLeaderboardProbe);
}

void ResultsScreen::OnLeaderboardProbe(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (!online) {
        NoConnection();
        return;
    }
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    // Without game services the press ends here quietly, with the overlay already hidden.
    if (GameServiceIdTable* services = root ? root->GetGameServices() : nullptr) services->ShowLeaderboards(kLeaderboardKey);
}

void ResultsScreen::OnRatePressed() {
    Guard(*this, &ResultsScreen::OnRateProbe);
}

void ResultsScreen::OnRateProbe(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (!online) {
        NoConnection();
        return;
    }
    if (Ref<UiRoot> root = GetUiRoot()) root->ShowLinkPrompt();
    // Logged after the connection test, so an offline press counts as a missing connection
    // instead.
    AnalyticsEvents::LogEvent(kRateEvent, nullptr);
}

}  // namespace quorvel
