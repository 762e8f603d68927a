// HomeScreen: the menu scene's first screen. The play and daily-run buttons, the game-services panel,
// the promotion and offerwall buttons, the coin count, the cloud-save indicator and question, the
// character showcase, the world selection embedded as a child screen, the quit question and the daily
// labels.
#pragma once

#include <functional>
#include <string>

#include "engine/coroutine/coroutine.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "model/modes/play_modes.h"
#include "services/showcase/character_showcase.h"
#include "ui/framework/screen_base.h"
#include "ui/menu/world_select_screen.h"
#include "ui/widgets/animator_bool_widget.h"

namespace quorvel {

class ScreenNavigator;

// What the home screen asks of the game services, the adverts, the promotion and the network. The
// menu scene's builder fills it from the services it has; what is left unset behaves as offline: not
// signed in, no connection, nothing credited.
struct HomeServices {
    std::function<bool()> isSignedIn;
    std::function<void(std::function<void(bool success, std::string message)>)> signIn;
    std::function<void()> signOut;
    std::function<void()> showAchievements;
    std::function<void()> showLeaderboard;
    std::function<void(const std::string& placement)> showOfferwall;
    std::function<void()> requestOfferwall;
    std::function<void(std::function<void(int)>)> queryOfferwallCredits;
    std::function<void()> showPromo;
    // Calls back exactly once with whether the network answered.
    std::function<void(std::function<void(bool)>)> checkConnection;
};

class HomeScreen : public ScreenBase {
  public:
    // Texts, events and settings the screen uses by name.
    static constexpr const char* kCloudQuestionKey = "home.cloud_question";
    static constexpr const char* kSignInReminderKey = "home.sign_in_reminder";
    static constexpr const char* kQuitQuestionKey = "home.quit_question";
    static constexpr const char* kCoinsReceivedKey = "home.coins_received";
    static constexpr const char* kConfirmKey = "common.yes";
    static constexpr const char* kCancelKey = "common.no";
    static constexpr const char* kAcknowledgeKey = "dialog.no_connection.button";
    static constexpr const char* kOfferwallPlacement = "home";
    static constexpr const char* kPromoLink = "https://quorvel.example.org/more";
    static constexpr const char* kRegionalLanguageCode = "ru";
    static constexpr int kDeveloperScene = 4;
    static constexpr int kPlayScene = 3;
    static constexpr float kCreditPollSeconds = 5.0f;
    static constexpr float kResyncSeconds = 4.0f;
    static constexpr float kSignInReminderDelay = 1.2f;
    static constexpr float kPromoResumeDelay = 0.5f;
    // The new-day notice only ever showed before this local date.
    static constexpr int kNewDayNoticeEnd[3] = {2017, 8, 28};
    static constexpr int kOnboardedTint = 9;
    static constexpr int kFirstRunTint = 10;

    static inline HomeServices services;

    Ref<Prefab> dailyChooserScreen;
    Ref<Prefab> newDayPopup;
    Ref<Prefab> showcasePrefab;
    Ref<Transform> showcaseParent;
    Ref<TextLabel> dailyBestLabel;
    Ref<TextLabel> dailyCountdownLabel;
    Ref<CanvasGroup> progressGroup;
    Ref<Graphic> progressTint;
    Ref<AnimatorBoolWidget> servicesPanel;
    Ref<GameObject> servicesFocus;
    Ref<Prefab> levelSelectScreen;
    Ref<Behaviour> backListener;
    Ref<Graphic> cloudIndicator;
    Ref<WorldSelectScreen> worldSelect;
    Ref<TextLabel> coinsLabel;
    Ref<GameObject> firstFocus;
    Ref<GameObject> progressButton;
    Ref<CharacterShowcase> showcase;
    Ref<Image> logoImage;
    Strong<Sprite> logoDefault;
    Strong<Sprite> logoRegional;

    Ref<GameObject> showcaseInstance;
    bool promoOpen = false;
    bool quitting = false;
    bool newDayNoticeEnabled = true;

    HomeScreen();

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;

    void OnPlayButton();
    void OnDailyButton();
    void OnGameServicesButton();
    void OnAchievementsButton();
    void OnLeaderboardButton();
    void OnSignOutButton();
    void OnPromoButton();
    void OnOfferwallButton();
    void ShowQuitDialog();
    void RefreshCoins();
    void OpenDeveloperScene();

    void OnPromoOpened();
    void OnPromoClosed();
    void OnSignInResult(bool success, const std::string& message);
    void OnCloudDialogButton(int index);
    void OnQuitDialogButton(int index);
    void OnOfferwallCredits(int amount);
    void SyncWithCloud(bool showOverlay, bool repeat);

    void ApplyOnboardingState();
    void AskCloudSync();
    void ShowNewDayPopup();
    void StartDailyRun(const RunParams& run);

  protected:
    void Start() override;
    void OnApplicationQuit() override { quitting = true; }

  private:
    // Shows the overlay, checks the network, hides the overlay; connected: the action and its event,
    // else the no-connection message and event.
    void Guarded(std::function<void()> action, const char* event);
    void WriteCoins();
    // The shops are popups over this screen: what they spend or grant shows once they close.
    void OnPopupClosed(ScreenBase* popup);
    void ShowDialog(int kind, const std::string& textKey, bool twoButtons, std::function<void(int)> callback);
    Coroutine ActivateShowcase();
    Coroutine DailyLabelsRoutine();
    Coroutine CreditPollRoutine();
    Coroutine SignInReminderRoutine();
    Coroutine ResyncRoutine();
    Coroutine PromoResumeRoutine();
    Coroutine FirstChallengeRoutine();
    Coroutine DailyRunRoutine(RunParams run);

    Ref<ScreenNavigator> popups_;
    // The home screen that polled for offerwall credits last: the one their answer goes to.
    static inline Ref<HomeScreen> creditsReceiver_;
};

// Where the coin balance shows; the home screen refreshes them all after a sync or a credit.
class CoinCountLabel : public Behaviour {
  public:
    Ref<TextLabel> label;
    void Refresh();
    static void RefreshAll();
};

}  // namespace quorvel
