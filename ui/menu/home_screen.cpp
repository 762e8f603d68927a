// HomeScreen: its show, the buttons, the cloud question and sync, the services panel and the timers.
#include "ui/menu/home_screen.h"

#include <memory>

#include "engine/clock/date_time.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/event_system.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/rules/daily_reset.h"
#include "services/ads/advert_manager.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/daily_reset_timer.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {

namespace {

// Green marks the confirm button and a finished sync, red the cancel button and a sync that failed
// or is turned off.
constexpr Color kGreen(0, 1, 0, 1);
constexpr Color kRed(1, 0, 0, 1);
// The cloud indicator while a sync is running.
constexpr Color kCyan(0, 1, 1, 1);

// The analytics events of the home screen.
constexpr const char* kEventPlay = "home_play";
constexpr const char* kEventDaily = "home_daily";
constexpr const char* kEventAchievements = "home_achievements";
constexpr const char* kEventLeaderboard = "home_leaderboard";
constexpr const char* kEventOfferwall = "home_offerwall";
constexpr const char* kEventPromo = "home_promo";
// Logged in place of the button's own event when the connection check fails.
constexpr const char* kEventNoConnection = "home_no_connection";

std::string Text(const char* key) {
    return LanguageManager::Instance().GetTextValue(key);
}

// Can be null, so callers test it first and treat missing progress as not onboarded or leave the
// shown values as they are.
Ref<ProgressFacade> Progress() {
    return ProgressFacade::Instance();
}

void ShowOverlay(bool show) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) show ? overlay->Show() : overlay->Hide();
}

// The function is tested before the call because calling an empty std::function throws; unset
// reads as signed out.
bool SignedIn() {
    return HomeScreen::services.isSignedIn && HomeScreen::services.isSignedIn();
}

}  // namespace

HomeScreen::HomeScreen() {
    soundRepeatCount = 3;
    soundInterval = 0.25f;
    soundPlayFirst = true;
}

void HomeScreen::Start() {
    // The showcase is created inactive and switched on a moment later by ActivateShowcase. Without
    // a showcaseParent it goes under this screen's own transform.
    if (showcasePrefab) {
        showcaseInstance = Instantiate(showcasePrefab);
        if (showcaseInstance) {
            showcaseInstance->transform().SetParent(showcaseParent ? showcaseParent.get() : &transform(), false);
            // Scale and position are local, so they are set after the parent and count from it.
            showcaseInstance->transform().SetLocalScale(Vector3(1, 1, 1));
            showcaseInstance->transform().SetLocalPosition(Vector3(0, 0, 0));
            showcaseInstance->SetActive(false);
            StartCoroutine(ActivateShowcase());
        }
    }
    focusElements = {firstFocus};
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(firstFocus);
    // The promotion popup's events; the handlers drop with this screen.
    SoundCues::PopupOpened.Add(this, &HomeScreen::OnPromoOpened);
    SoundCues::PopupClosed.Add(this, &HomeScreen::OnPromoClosed);
}

Coroutine HomeScreen::ActivateShowcase() {
    co_yield WaitForSeconds(0.1f);
    // Tested again because the instance may have been destroyed during the wait.
    if (showcaseInstance) showcaseInstance->SetActive(true);
}

// --- show and hide ---------------------------------------------------------------------------------

void HomeScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // Both routines run until OnHide stops all coroutines, so each show starts a fresh pair.
    StartCoroutine(DailyLabelsRoutine());
    StartCoroutine(CreditPollRoutine());
    ApplyOnboardingState();
    if (logoImage) {
        const bool regional = LanguageManager::Instance().currentLanguageCode() == kRegionalLanguageCode;
        const Strong<Sprite>& logo = regional ? logoRegional : logoDefault;
        // With no sprite set for the language the image keeps the one it has.
        if (logo) logoImage->SetSprite(logo);
    }
    if (Ref<AdvertManager> ads = AdvertManager::Instance()) {
        ads->RequestRewardedVideo();
        ads->LoadInterstitial();
    }
    if (services.requestOfferwall) services.requestOfferwall();
    WriteCoins();
    // popups_ doubles as the mark that the handler is added: a second OnShow without an OnHide
    // between does not subscribe twice.
    if (Ref<UiRoot> root = GetUiRoot(); root && root->popupNavigator && !popups_) {
        popups_ = root->popupNavigator;
        popups_->ScreenClosed.Add(this, &HomeScreen::OnPopupClosed);
    }
    // Must come before ShowNewDayPopup: when the cloud question goes up it clears
    // newDayNoticeEnabled, which keeps the notice from opening on top of it.
    AskCloudSync();
    // Syncs at once and, through ResyncRoutine, once more after the answer. Unless the player has
    // agreed to cloud saves this just turns the indicator red.
    SyncWithCloud(true, true);
    if (worldSelect) worldSelect->OnShow(args);
    if (showcase) showcase->Show();
    ShowNewDayPopup();
}

void HomeScreen::OnHide() {
    ScreenBase::OnHide();
    // Removed from the same navigator it was added to; clearing popups_ afterwards lets the next
    // OnShow subscribe again.
    if (popups_) popups_->ScreenClosed.Remove(this, &HomeScreen::OnPopupClosed);
    popups_ = {};
    if (worldSelect) worldSelect->OnHide();
    if (showcase) showcase->StopAnimation();
    // Also ends waits still pending, such as the sign-in reminder and the repeated sync, so they
    // do not act on a hidden screen.
    StopAllCoroutines();
}

Coroutine HomeScreen::DailyLabelsRoutine() {
    // Every frame, but the texts are made only when what they show has changed.
    int shownBest = -1;
    // Starting at -1 makes a best of 0 or a countdown of 0 count as changed, so the first pass
    // writes both texts.
    int shownSeconds = -1;
    while (isActiveAndEnabled()) {
        Ref<ProgressFacade> progress = Progress();
        const int best = progress.IsNull() ? 0 : progress->GetDailyBestTotal();
        if (dailyBestLabel && best != shownBest) {
            dailyBestLabel->SetText(PercentLabel::Text(best));
            shownBest = best;
        }
        const DailyReset::Countdown left = DailyReset::TimeToNextReset();
        // One number for the whole countdown, cheap to compare: 1 h 2 min 3 s gives 3600 + 120 + 3
        // = 3723.
        const int seconds = left.hours * 3600 + left.minutes * 60 + left.seconds;
        if (dailyCountdownLabel && seconds != shownSeconds) {
            dailyCountdownLabel->SetText(DailyResetTimer::CountdownText());
            shownSeconds = seconds;
        }
        // Waits for the next frame; without it the loop would never give control back.
        co_yield nullptr;
    }
}

Coroutine HomeScreen::CreditPollRoutine() {
    // Has no end of its own and relies on StopAllCoroutines in OnHide. The first query goes out as
    // soon as the screen shows, later ones every kCreditPollSeconds, and the service is tested
    // each round, so it may be filled in later.
    for (;;) {
        if (services.queryOfferwallCredits) {
            // The advert side keeps only the latest request's callback, so the latest poller answers; a
            // callback without captures is made without the heap on every poll.
            creditsReceiver_ = Ref<HomeScreen>::FromThis(this);
            services.queryOfferwallCredits([](int amount) {
                if (Ref<HomeScreen> self = creditsReceiver_) self->OnOfferwallCredits(amount);
            });
        }
        co_yield WaitForSeconds(kCreditPollSeconds);
    }
}

void HomeScreen::ApplyOnboardingState() {
    Ref<ProgressFacade> progress = Progress();
    // Missing progress counts as not onboarded: the button is hidden, the group is locked and
    // drawn at half alpha, and the first-run tint is used.
    const bool done = !progress.IsNull() && progress->IsOnboardingDone();
    if (progressButton) progressButton->SetActive(done);
    if (progressGroup) {
        progressGroup->SetInteractable(done);
        progressGroup->SetAlpha(done ? 1.0f : 0.5f);
    }
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (progressTint && catalog) progressTint->SetColor(catalog->GetColor(done ? kOnboardedTint : kFirstRunTint));
}

void HomeScreen::WriteCoins() {
    Ref<ProgressFacade> progress = Progress();
    if (coinsLabel && !progress.IsNull()) coinsLabel->SetText(std::to_string(progress->GetCoins()));
}

void HomeScreen::RefreshCoins() {
    WriteCoins();
}

void HomeScreen::OnPopupClosed(ScreenBase*) {
    // Which popup closed does not matter, the balance is simply read again.
    WriteCoins();
}

// --- cloud -----------------------------------------------------------------------------------------

void HomeScreen::ShowDialog(int kind, const std::string& textKey, bool twoButtons, std::function<void(int)> callback) {
    Ref<UiRoot> root = GetUiRoot();
    if (!root) return;
    // Colours and texts are in the same order, confirm first, and the handlers on this screen read
    // index 0 as confirm.
    if (twoButtons)
        root->ShowDialog(kind, Text(textKey.c_str()), 2, {kGreen, kRed}, {Text(kConfirmKey), Text(kCancelKey)},
                         std::move(callback));
    else
        root->ShowDialog(kind, textKey, 1, {kGreen}, {Text(kAcknowledgeKey)}, std::move(callback));
}

void HomeScreen::AskCloudSync() {
    Ref<ProgressFacade> progress = Progress();
    // Mode 0 means the question has not been answered; OnCloudDialogButton stores 1 for no and 2
    // for yes, so either answer stops it from being asked again.
    if (progress.IsNull() || progress->GetOptionMode() != 0) return;
    // On a phone the question may come before the sign-in, and SignInReminderRoutine follows up;
    // elsewhere the player has to be signed in first.
    if (!PlatformInfo::Is(PlatformInfo::kPhone) && !SignedIn()) return;
    newDayNoticeEnabled = false;
    ShowDialog(1, kCloudQuestionKey, true, [self = Ref<HomeScreen>::FromThis(this)](int i) {
        if (self) self->OnCloudDialogButton(i);
    });
}

void HomeScreen::OnCloudDialogButton(int index) {
    // The dialog is closed before anything else, so it goes away even when there is no progress to
    // store the answer in.
    if (Ref<UiRoot> root = GetUiRoot(); root && root->popupNavigator) root->popupNavigator->HideCurrent();
    Ref<ProgressFacade> progress = Progress();
    if (progress.IsNull()) return;
    if (index != 0) {
        progress->SetOptionMode(1);
        return;
    }
    // Stored before the sync, because SyncWithCloud turns back unless the mode is 2.
    progress->SetOptionMode(2);
    SyncWithCloud(true, false);
    StartCoroutine(SignInReminderRoutine());
}

Coroutine HomeScreen::SignInReminderRoutine() {
    co_yield WaitForSeconds(kSignInReminderDelay);
    // Checked after the wait, so a sign-in completed in the meantime cancels the reminder. Other
    // platforms need none, since AskCloudSync requires the sign-in there.
    if (!PlatformInfo::Is(PlatformInfo::kPhone) || SignedIn()) co_return;
    Ref<UiRoot> root = GetUiRoot();
    if (!root) co_return;
    root->ShowDialog(0, Text(kSignInReminderKey), 1, {kGreen}, {Text(kAcknowledgeKey)},
                     [root](int choice) {
                         if (root) root->ClosePopupOnChoice(choice);
                     });
}

void HomeScreen::SyncWithCloud(bool showOverlay, bool repeat) {
    Ref<ProgressFacade> progress = Progress();
    // Nothing is sent unless the player agreed to cloud saves (mode 2); red then means off rather
    // than failed.
    if (progress.IsNull() || progress->GetOptionMode() != 2) {
        if (cloudIndicator) cloudIndicator->SetColor(kRed);
        return;
    }
    if (cloudIndicator) cloudIndicator->SetColor(kCyan);
    if (showOverlay) ShowOverlay(true);
    // The answer may come after the screen is gone, so the callback holds a Ref and tests it
    // instead of using this.
    progress->SyncWithCloud([self = Ref<HomeScreen>::FromThis(this), showOverlay, repeat](bool ok) {
        if (!self || !self->cloudIndicator) return;
        self->cloudIndicator->SetColor(ok ? kGreen : kRed);
        if (showOverlay) {
            ShowOverlay(false);
            // The sync may have brought other progress and coins, so the selected level, the shown
            // world and the coin labels are all read again. A sync without overlay skips this and
            // leaves the player's selection alone.
            if (self->worldSelect) {
                self->worldSelect->SelectFurthestUnlockedLevel();
                self->worldSelect->ShowWorld(self->worldSelect->shownWorld, false, false);
            }
            self->WriteCoins();
            CoinCountLabel::RefreshAll();
        }
        if (self->progressGroup) self->ApplyOnboardingState();
        // ResyncRoutine syncs with repeat false, so the chain ends there: one call with repeat
        // true gives at most two syncs.
        if (repeat) self->StartCoroutine(self->ResyncRoutine());
    });
}

Coroutine HomeScreen::ResyncRoutine() {
    // Keeps input covered during the wait as well; the sync that follows lowers the overlay when
    // it answers.
    ShowOverlay(true);
    co_yield WaitForSeconds(kResyncSeconds);
    SyncWithCloud(true, false);
}

// --- game services ---------------------------------------------------------------------------------

void HomeScreen::Guarded(std::function<void()> action, const char* event) {
    ShowOverlay(true);
    // The event is held as a bare pointer until the check answers, so pass a string that lives for
    // the whole program, like the kEvent constants.
    auto done = [self = Ref<HomeScreen>::FromThis(this), action = std::move(action), event](bool connected) {
        ShowOverlay(false);
        if (connected) {
            // Runs even if the screen has gone in the meantime, as self is needed just for the
            // message below. An action that uses the screen must therefore test its own Ref, as
            // OnPromoButton does.
            if (action) action();
            AnalyticsEvents::LogEvent(event);
            return;
        }
        if (self)
            if (Ref<UiRoot> root = self->GetUiRoot()) root->ShowMessage();
        AnalyticsEvents::LogEvent(kEventNoConnection);
    };
    // With no check set the button behaves as offline, and the overlay is lowered the same way.
    if (services.checkConnection)
        services.checkConnection(std::move(done));
    else
        done(false);
}

void HomeScreen::OnGameServicesButton() {
    if (SignedIn()) {
        if (servicesPanel) servicesPanel->Toggle();
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(servicesFocus);
        return;
    }
    // Stays up through the connection check and the sign-in. A failed check lowers it in the
    // callback, and a sign-in result of either kind lowers it in OnSignInResult.
    ShowOverlay(true);
    auto connected = [self = Ref<HomeScreen>::FromThis(this)](bool ok) {
        if (!self) return;
        if (!ok) {
            ShowOverlay(false);
            if (Ref<UiRoot> root = self->GetUiRoot()) root->ShowMessage();
            AnalyticsEvents::LogEvent(kEventNoConnection);
            return;
        }
        // A missing sign-in service is reported as a failed sign-in, so it takes the same path and
        // the overlay comes down.
        if (services.signIn)
            services.signIn([self](bool success, std::string message) {
                if (self) self->OnSignInResult(success, message);
            });
        else
            self->OnSignInResult(false, "no game services");
    };
    if (services.checkConnection)
        services.checkConnection(std::move(connected));
    else
        connected(false);
}

void HomeScreen::OnSignInResult(bool success, const std::string& message) {
    GameLog::Info("home: sign-in " + std::string(success ? "succeeded" : "failed") + ": " + message);
    ShowOverlay(false);
    Ref<ProgressFacade> progress = Progress();
    // Either result goes on to the cloud save. If the question was answered before, SyncWithCloud
    // acts on the stored mode; if not, it is asked now, though off the phone a failed sign-in ends
    // there, because AskCloudSync wants the player signed in.
    if (!progress.IsNull() && progress->GetOptionMode() != 0)
        SyncWithCloud(true, false);
    else
        AskCloudSync();
}

void HomeScreen::OnSignOutButton() {
    if (servicesPanel) servicesPanel->Hide();
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(servicesFocus);
    if (services.signOut) services.signOut();
    // Brings the indicator up to date after the sign-out, without covering the screen or touching
    // the selected level.
    SyncWithCloud(false, false);
}

void HomeScreen::OnAchievementsButton() {
    if (servicesPanel) servicesPanel->Hide();
    // Moves the selection out of the panel that was just hidden, so key or controller input has a
    // visible place to continue from.
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(servicesFocus);
    // Captures nothing because services is static, so the action does not depend on this screen
    // still being there.
    Guarded([] { if (services.showAchievements) services.showAchievements(); }, kEventAchievements);
}

void HomeScreen::OnLeaderboardButton() {
    if (servicesPanel) servicesPanel->Hide();
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(servicesFocus);
    Guarded([] { if (services.showLeaderboard) services.showLeaderboard(); }, kEventLeaderboard);
}

void HomeScreen::OnOfferwallButton() {
    // Coins earned there are not reported back here: CreditPollRoutine picks them up with its next
    // query.
    Guarded([] { if (services.showOfferwall) services.showOfferwall(kOfferwallPlacement); }, kEventOfferwall);
}

void HomeScreen::OnPromoButton() {
    Guarded(
        [self = Ref<HomeScreen>::FromThis(this)] {
            // Opening a link raises none of the popup's events here, so both handlers are called
            // by hand around it to keep the overlay and promoOpen right.
            if (PlatformInfo::Is(PlatformInfo::kController)) {
                if (self) self->OnPromoOpened();
                Application::OpenURL(kPromoLink);
                if (self) self->OnPromoClosed();
            } else if (services.showPromo) {
                services.showPromo();
            }
        },
        kEventPromo);
}

void HomeScreen::OnPromoOpened() {
    ShowOverlay(false);
    // Blocks the quit question until PromoResumeRoutine clears it.
    promoOpen = true;
}

void HomeScreen::OnPromoClosed() {
    ScreenHidden.Raise();
    StartCoroutine(PromoResumeRoutine());
}

Coroutine HomeScreen::PromoResumeRoutine() {
    // promoOpen outlasts the popup by kPromoResumeDelay, so the input that closed the promotion
    // does not also bring up the quit question.
    co_yield WaitForSeconds(kPromoResumeDelay);
    promoOpen = false;
}

void HomeScreen::OnOfferwallCredits(int amount) {
    // The poll answers regularly, and zero or less means there is nothing to announce. For 50 the
    // number goes into the message text and the labels read the balance again.
    if (amount <= 0) return;
    const std::string text = FormatText(Text(kCoinsReceivedKey), {std::to_string(amount)});
    WriteCoins();
    CoinCountLabel::RefreshAll();
    Ref<UiRoot> root = GetUiRoot();
    if (!root) return;
    root->ShowDialog(3, text, 1, {kGreen}, {Text(kAcknowledgeKey)}, [root](int choice) {
        if (root) root->ClosePopupOnChoice(choice);
    });
}

// --- quit ------------------------------------------------------------------------------------------

void HomeScreen::ShowQuitDialog() {
    if (promoOpen) return;
    ShowDialog(1, kQuitQuestionKey, true, [self = Ref<HomeScreen>::FromThis(this)](int i) {
        if (self) self->OnQuitDialogButton(i);
    });
}

void HomeScreen::OnQuitDialogButton(int index) {
    // Index 0 quits, 1 closes the question and other values do nothing.
    if (index == 0) {
        Engine::RequestQuit();
    } else if (index == 1) {
        if (Ref<UiRoot> root = GetUiRoot(); root && root->popupNavigator) root->popupNavigator->HideCurrent();
    }
}

// --- play and the daily run ------------------------------------------------------------------------

void HomeScreen::OnPlayButton() {
    Ref<ProgressFacade> progress = Progress();
    const bool onboarded = !progress.IsNull() && progress->IsOnboardingDone();
    // A player who has not finished the onboarding skips the level selection and goes straight
    // into the next onboarding challenge.
    if (onboarded || PlatformInfo::Is(0)) {
        ShowScreen(levelSelectScreen);
    } else {
        if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
        StartCoroutine(FirstChallengeRoutine());
    }
    AnalyticsEvents::LogEvent(kEventPlay);
}

Coroutine HomeScreen::FirstChallengeRoutine() {
    Ref<PopupHost> host = PopupHost::Instance();
    // Gives the transition raised in OnPlayButton time to play before loading starts; half a
    // second stands in when there is no host.
    co_yield WaitForSeconds(host ? host->transitionDuration : 0.5f);
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kChallengeParams, WorldSelectScreen::NextOnboardingChallenge());
    SceneLoader::LoadSceneWithArgs(kPlayScene, args);
    // The transition has had its time already: nothing else would let the load activate.
    SceneLoader::ActivatePendingScene();
}

void HomeScreen::OnDailyButton() {
    AnalyticsEvents::LogEvent(kEventDaily);
    const RunParams run = DailyResetTimer::GetTodaysRun();
    // Difficulty 0 means no difficulty is set for today's run yet, so the chooser opens instead of
    // the run.
    if (run.difficulty == 0) {
        if (Ref<UiRoot> root = GetUiRoot(); root && root->mainNavigator)
            root->mainNavigator->Show(dailyChooserScreen, nullptr, 0.0f);
        return;
    }
    StartDailyRun(run);
}

void HomeScreen::StartDailyRun(const RunParams& run) {
    // Plays the closing animation without going through OnHide, whose StopAllCoroutines would end
    // DailyRunRoutine before it activates the scene.
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    if (worldSelect) worldSelect->OnHide();
    StartCoroutine(DailyRunRoutine(run));
}

// Takes run by value: the coroutine outlives the call that started it, and a reference could
// dangle after the first wait.
Coroutine HomeScreen::DailyRunRoutine(RunParams run) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRunParams, run);
    // Started before the closing animation is awaited, so the load can use that time;
    // ActivatePendingScene below then lets the scene in.
    SceneLoader::LoadScene(kPlayScene, true, args, true);
    // Until the closing state has begun, then while it plays.
    Ref<Animator> a = GetAnimator();
    // The animator still reports the previous state at first, with a time past its end. It may
    // read 7.3, then drop to 0.0 when the closing state begins and climb past 1.0 when that is
    // done. Without this first loop the second would end at once and the animation would be cut
    // off. With no animator both are skipped.
    while (a && a->normalizedTime(0) > 1.0f)
        co_yield nullptr;
    while (a && a->normalizedTime(0) <= 1.0f) {
        GameLog::Info("home: closing at " + std::to_string(a->normalizedTime(0)));
        co_yield nullptr;
    }
    SceneLoader::ActivatePendingScene();
}

// --- notices and the developer scene ---------------------------------------------------------------

void HomeScreen::ShowNewDayPopup() {
    if (!newDayNoticeEnabled) return;
    const LocalDateTime now = DailyReset::Now();
    const LocalDateTime end{kNewDayNoticeEnd[0], kNewDayNoticeEnd[1], kNewDayNoticeEnd[2]};
    // The end is exclusive: from that moment on the notice no longer shows, whatever the flag
    // says.
    if (ToTicks(now) >= ToTicks(end)) return;
    Ref<ProgressFacade> progress = Progress();
    if (progress.IsNull() || !progress->GetNewDayFlag()) return;
    // Cleared and saved before the popup opens, so quitting with it on screen does not bring it
    // back at the next start.
    progress->SetNewDayFlag(false);
    progress->Save();
    ShowPopup(newDayPopup);
}

void HomeScreen::OpenDeveloperScene() {
    // Developer builds only; the scene is made active once loaded.
    if (!DebugSwitches::IsDeveloperFlag()) {
        GameLog::Warning("home: the developer scene needs the developer flag");
        return;
    }
    SceneLoader::LoadSceneAsync(kDeveloperScene);
    SceneLoader::ActivatePendingScene();
}

// --- coin labels -----------------------------------------------------------------------------------

void CoinCountLabel::Refresh() {
    Ref<ProgressFacade> progress = Progress();
    // The label field is optional: left empty, the component writes to the TextLabel on its own
    // object.
    Ref<TextLabel> target = label ? label : GetComponent<TextLabel>();
    if (target && !progress.IsNull()) target->SetText(std::to_string(progress->GetCoins()));
}

void CoinCountLabel::RefreshAll() {
    // Reached from service callbacks too, so it returns when there is no world to search for
    // labels.
    if (!World::HasCurrent()) return;
    for (const Ref<CoinCountLabel>& l : FindObjectsOfType<CoinCountLabel>())
        l->Refresh();
}

}  // namespace quorvel
