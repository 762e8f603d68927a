// ResultsScreen: the screen that closes a play. It shows the title, the coins with a run's count-up, the
// star bar of a level, the progress and the remaining lives, and on a lost play with a checkpoint the
// continue panel; it leads on to the next level, the menu, a retry or the board. The continue, the
// coin doubling, the cloud indicator, sharing and the services buttons are in results_rewards.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class AnimatorBoolWidget;
class ButtonPressEffect;
class CelebrationEffect;
class GameDirector;
class GraphicColorSetter;
class MilestoneProgressBar;
class PercentLabel;

enum class ResultsRewardKind : int { None = 0, DoubleCoins = 1, Continue = 2 };

// One continue panel: its price, or its free look.
class ContinuePanel : public Behaviour {
  public:
    Ref<TextLabel> costLabel;
    Ref<GameObject> costGroup;
    Ref<GameObject> freeGroup;
};

class ResultsScreen : public ScreenBase {
  public:
    // Raised with the coins earned, just before they are counted into the shown total.
    static inline Event<int>& CoinCountStarted = SoundCues::CoinCountStarted;
    static inline Event<int>& CoinsCountStarted = SoundCues::CoinCountStarted;

    static constexpr const char* kEarnedPrefixKey = "results.earned_prefix";
    static constexpr const char* kZeroLivesKey = "results.zero_lives";
    static constexpr const char* kContinueOffersKey = "results.continue_offers";
    static constexpr const char* kLevelCaptionKey = "hud.level_format";
    static constexpr const char* kRunCaptionKey = "hud.run_caption";
    static constexpr const char* kShareWonKey = "results.share_won";
    static constexpr const char* kShareLostKey = "results.share_lost";
    static constexpr const char* kChallengeSharePrefix = "challenge";
    static constexpr const char* kShareLink = "https://quorvel.example.org/";
    static constexpr const char* kDoubledSource = "coins_doubled";
    static constexpr const char* kContinueSource = "continue_paid";
    static constexpr int kLeaderboardKey = 2;
    static constexpr float kStarStep = 0.04f;
    static constexpr float kCountUpWait = 2.0f;
    static constexpr float kCountStep = 0.02f;
    static constexpr float kEarnedHideAfter = 1.0f;
    static constexpr float kLivesHold = 1.0f;
    static constexpr float kMenuBackDelay = 0.3f;
    static constexpr float kPaidContinueDelay = 0.6f;
    static constexpr float kRunRestartDelay = 0.9f;

    Ref<Prefab> linkedScreen;
    Ref<GameObject> runHiddenObject;
    Ref<GameObject> challengeHiddenA;
    Ref<GameObject> challengeHiddenB;
    Ref<Button> doubleCoinsButton;
    Ref<MilestoneProgressBar> starsWidget;
    Ref<PercentLabel> runProgressLabel;
    Ref<PercentLabel> dailyBestLabel;
    Ref<GameObject> runResultHiddenObject;
    Ref<GameObject> modeHiddenObject;
    Ref<GameObject> nonRunHiddenObject;
    Ref<PercentLabel> levelProgressLabel;
    Ref<PercentLabel> levelBestLabel;
    Ref<TextLabel> titleLabel;
    Ref<TextLabel> coinLabelA;
    Ref<TextLabel> coinLabelB;
    Ref<TextLabel> earnedCoinsLabel;
    Ref<TextLabel> doubledCoinsLabel;
    Ref<GameObject> showHiddenObject;
    Ref<Prefab> shortfallPopup;
    Ref<Button> continueByVideoButton;
    Ref<GameObject> readyMarker;
    Ref<GameObject> notReadyMarker;
    Ref<Graphic> continueColourGraphic;
    Ref<Behaviour> doubleOfferA;
    Ref<Behaviour> doubleOfferB;
    Ref<Graphic> doubleColourGraphic;
    Ref<AnimatorBoolWidget> doubleOfferSwitch;
    std::vector<Ref<ContinuePanel>> continuePanels;
    Ref<GraphicColorSetter> cloudIndicator;
    Ref<GameObject> gameServicesButton;
    Ref<GameObject> livesPanel;
    std::vector<Ref<GameObject>> closeHiddenObjects;
    std::vector<Ref<CelebrationEffect>> celebrations;
    std::vector<Ref<GameObject>> nextRouteObjects;
    std::vector<Ref<GameObject>> otherRouteObjects;
    // The language artwork: A and B take pair 1, C pair 2, D pair 3; the object shows only in the
    // alternative language.
    std::vector<Ref<Image>> artImages;
    std::vector<Strong<Sprite>> artDefault;  // Strong: the sprites the screen puts on its images
    std::vector<Strong<Sprite>> artAlternative;
    Ref<GameObject> alternativeLanguageObject;
    std::string alternativeLanguageCode = "ru";

    // Run-time state.
    Ref<ButtonPressEffect> continueButtonEffect;
    ResultsRewardKind pendingReward = ResultsRewardKind::None;
    Ref<ContinuePanel> currentContinuePanel;
    bool countUpPending = true;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    void ApplyLanguageArtwork();
    void RefreshCoins();

    // The ways out.
    void OnNextPressed();
    void OnMenuPressed();
    void OnClosePressed();
    void OnLinkedScreenPressed();
    void CloseAnimator();
    // A fresh try (the retry button, and Next in run mode).
    void RestartRun();

    // Continue, doubling, cloud, sharing, services (results_rewards.cpp).
    void SetupContinuePanel();
    void CountContinueOffer();
    void OnContinueByAdPressed();
    void OnContinueByAdProbe(bool online);
    void OnContinueWithCoinsPressed();
    void SetupDoubleCoinsOffer();
    void OnDoubleCoinsPressed();
    void OnDoubleCoinsProbe(bool online);
    void OnRewardedVideoResult(int result);
    void SyncCloud();
    void OnCloudSyncResult(bool ok);
    void OnSharePressed();
    static void ShareResult(const std::string& caption, int percent);
    static void LogShare(const std::string& playCountText, int percent);
    void OnLeaderboardPressed();
    void OnLeaderboardProbe(bool online);
    void OnRatePressed();
    void OnRateProbe(bool online);

    void ShowStars(int collected);
    bool leaving() const { return leaving_; }

  protected:
    void Start() override { ApplyLanguageArtwork(); }
    void OnEnable() override { RefreshCoins(); }

  private:
    Coroutine LivesRoutine(Ref<GameObject> panel, float hold);
    Coroutine CoinCountRoutine(int amount, int start);
    Coroutine DoubleCountRoutine(int amount, int start);
    Coroutine StarsRoutine(int count);
    Coroutine RestartRoutine(bool continueFromCheckpoint, float delay);
    Coroutine NextRoutine();
    Coroutine MenuRoutine();

    bool Won() const;
    void ShowLevelTitle(bool won, int tier, int collected);
    void ShowRunTitle(bool won);
    void ShowChallengeTitle(bool won, int type);
    void ShowTitleKey(const std::string& key);
    void ShowLevelProgress();
    void ShowRunResult();
    void ShowGameServicesButton();
    void ShowCoinLabels(int value);
    void ShowEarned(int amount);
    // Marks the screen as leaving; false when it already is (the press is ignored).
    bool BeginLeaving();
    void NoConnection();
    void NoVideo();

    Ref<GameDirector> Director() const;
    bool leaving_ = false;
};

}  // namespace quorvel
