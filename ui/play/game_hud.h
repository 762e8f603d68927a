// GameHud: the play scene's screen from the level's intro to the end of play. It shows the start panels
// with the play button and the extra-life offers, the coins, the captions, the progress and the section
// announcements, flashes each tap's timing, starts play and lets the player quit.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/input/input_controller.h"
#include "core/judge/tap_timing_judge.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"
#include "ui/play/lives_ledger.h"

namespace quorvel {

// Declares the play scene's HUD, which joins three roles: a screen that the overlay's main
// navigator puts up, a listener for input events, and the target that a challenge's judge writes
// its captions to. Extra-life offers report their changes through the director, and a handler here
// receives the offer concerned. The ledger holds the picked lives and price, from which the shown
// coins and the single spend are worked out. Timed steps, such as enabling the play button,
// quitting or hiding an object later, are coroutines.
class AnimatorBoolSwitch;
class AnimatorPanel;
class AnnouncementLabel;
class CameraIntroMotion;
class GameDirector;
class LevelInfoLabels;
class PaidOptionPanel;
class PercentLabel;
class SpriteFlash;

class GameHud : public ScreenBase, public InputListener, public StageCaption {
  public:
    static constexpr float kPlayButtonWait = 1.0f;
    static constexpr float kBadgeHideDelay = 1.0f;
    static constexpr const char* kStartState = "Start";
    static constexpr const char* kPercentSuffix = "%";
    static constexpr const char* kPickupPrefixKey = "hud.pickups_prefix";
    static constexpr const char* kFreeLifeKey = "hud.free_life";
    // The array announcementTexts below has the same fixed size of four, so a key added here needs
    // that size raised with it.
    static constexpr std::array<const char*, 4> kAnnouncementKeys = {"hud.announce.0", "hud.announce.1",
                                                                      "hud.announce.2", "hud.announce.3"};
    static constexpr const char* kAdButtonEvent = "lives_ad_pressed";
    static constexpr const char* kNoConnectionEvent = "no_connection";
    static constexpr const char* kAdRewardedEvent = "lives_ad_rewarded";
    static constexpr const char* kAdFailedEvent = "lives_ad_failed";

    Ref<GameObject> startHiddenObject;
    Ref<AnnouncementLabel> announcementLabel;
    Ref<GameObject> progressGroup;
    Ref<TextLabel> coinsLabel;
    Ref<TextLabel> pickupCounter;
    Ref<PercentLabel> progressBar;
    Ref<LevelInfoLabels> levelInfo;
    Ref<TextLabel> challengePanel;
    Ref<GameObject> controllerChallengeHint;
    Ref<SpriteFlash> tapFlash;
    Ref<AnimatorPanel> startPanel;
    Ref<AnimatorPanel> playPanel;
    Ref<Button> playButton;
    Ref<TextLabel> percentText;
    Ref<GameObject> levelModeObject;
    Ref<TextLabel> livesBadge;  // its parent is the badge
    Ref<GameObject> playingGroup;
    Ref<GameObject> prePlayGroup;
    // A set keeps a kind once however often it is inserted, so repeats do not make it grow.
    std::set<int> announcedKinds;
    std::array<std::string, 4> announcementTexts;
    int shownCoins = 0;
    int pendingLivesCost = 0;
    Ref<Canvas> canvas;
    bool tapFeedbackOn = true;
    Ref<AnimatorBoolSwitch> playingSwitch;
    std::vector<Ref<PaidOptionPanel>> livesOffers;  // the first also has the video button
    Ref<GameObject> playPressedObject;
    // Starts as a function that does nothing rather than an empty one, because calling an empty
    // std::function throws. Assigning nullptr would lose that protection.
    std::function<void(int)> rewardedCallback = [](int) {};
    // The two behaviours of the free-life caption's object that a watched video switches off.
    std::vector<Ref<Behaviour>> freeLifeOffBehaviours;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;

    // The buttons.
    void Play();
    void DismissStartPanels();
    void Quit();
    void OpenCharacterSelect();
    void WatchAdForLife();
    void StartPlayAfter(float delay);

    // The challenge's judge writes these.
    void SetChallengeCaption(const std::string& text);
    void SetChallengeStatus(const std::string& text);
    // The two interfaces use the word caption differently: the judge's title becomes the HUD's
    // challenge caption, and the judge's caption becomes its status line.
    void SetTitle(const std::string& text) override { SetChallengeCaption(text); }
    void SetCaption(const std::string& text) override { SetChallengeStatus(text); }

    // Event handlers.
    void OnInput(const InputEvent& input) override;
    void HandleIntro();
    void HandleStatsChanged();
    void HandleTierReached(int tier);
    void HandlePlayStarted();
    // The offer raises its event for switching on and for switching off, and passes nothing but
    // itself, so its state has to be read from its toggle. An offer refused for lack of coins
    // raises no event.
    void HandleLivesOfferChanged(PaidOptionPanel* offer);
    void HandleLifeUsed();
    void HandleFinished(bool won);
    void HandleRewardedResult(int result);
    void OnConnectivityChecked(bool online);
    void SetupAdButton();

    void ShowAnnouncement(int kind);
    void UpdateCoinsLabel();
    void UpdateProgress();
    void UpdateProgressBar();
    void UpdateProgressColor();
    void ShowLevelInfo();

    // Read-only access: picking, letting go and taking the cost are non-const calls, which stay
    // with the HUD.
    const LivesLedger& ledger() const { return ledger_; }
    bool leaving() const { return leaving_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    Coroutine EnablePlayRoutine();
    Coroutine QuitRoutine();
    // The object is taken by value because a coroutine's frame outlives the call that started it;
    // a reference parameter could dangle after the first wait.
    Coroutine HideAfterRoutine(Ref<GameObject> object, float delay);
    Coroutine PlayAfterRoutine(float delay);
    Coroutine ReleaseLockedControlsRoutine();
    Ref<GameObject> LivesBadgeObject() const;
    void SpendLivesCost();
    float AnimatorTime();
    void RefreshShownCoins();

    Ref<GameDirector> director_;
    Ref<CameraIntroMotion> introMotion_;
    // With a balance of 500 and a picked price of 100, ShownCoins gives 400. TakeCost then returns
    // 100 and marks it spent, so the balance of 400 left after the spend is shown as it is and the
    // price is not taken off twice. A second TakeCost returns 0.
    LivesLedger ledger_;
    bool leaving_ = false;
    int shownPercent_ = -1;
    int shownPalette_ = -1;
};

}  // namespace quorvel
