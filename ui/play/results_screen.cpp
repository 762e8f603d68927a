// The results screen: its show sequence, titles, stars, coin and lives displays and the ways out.
#include "ui/play/results_screen.h"

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/random/random.h"
#include "fx/effects/celebration_effect.h"
#include "fx/ui/milestone_progress_bar.h"
#include "model/analytics/analytics_events.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "services/root/services_root.h"
#include "services/gameservices/game_service_id_table.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/results_rules.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {

namespace {

// Fills the results screen from the finished play and leads the player out of it. OnShow hides the
// optional parts, turns on those of the current mode and leaves the stars, coins and lives to
// coroutines. The ways out that change scene claim leaving_ through BeginLeaving, have the
// director request a scene, wait for the closing animation and then activate the pending scene.
// OnHide stops the running coroutines, so an exit routine has to be started after it.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the component's whole game object on or off, not just the component.
template <class T>
void SetActiveOf(const Ref<T>& component, bool active) {
    if (component) component->gameObject().SetActive(active);
}

int Coins() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    return progress ? progress->GetCoins() : 0;
}

// Range leaves out its upper bound for integers, hence the + 1: three variants draw from Range(1,
// 4), giving 1, 2 or 3.
int PickGroupNumber(int count) {
    return Random::Range(1, count + 1);
}

bool ControllerMode() {
    return PlatformInfo::Is(PlatformInfo::kController);
}

bool HasText(const std::string& key) {
    return LanguageManager::Instance().HasKey(key);
}

constexpr const char* kRanOutEvent = "run_coins_100";
constexpr const char* kLinkedScreenEvent = "results_linked_screen";

}  // namespace

Ref<GameDirector> ResultsScreen::Director() const {
    return GameDirector::Instance();
}

bool ResultsScreen::Won() const {
    Ref<GameDirector> director = Director();
    return director && director->State == PlayState::kWon;
}

// Claims the screen for one way out. The first caller gets true; a later one gets false and must
// do nothing, which keeps two quick presses from requesting two scenes.
bool ResultsScreen::BeginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

// --- show and hide -----------------------------------------------------------------------------------

void ResultsScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    Ref<MainMenuScreen> menu = MainMenuScreen::Instance();
    if (menu) menu->SetMenuActive(false, 0.0f);
    // Emptied first, so a title from an earlier show does not remain if no branch below sets one.
    if (titleLabel) titleLabel->SetText("");
    Ref<GameDirector> director = Director();
    const PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    const int collectedCoins = stats ? stats->GetSecondCount() : 0;
    const bool run = director && director->IsRunMode();

    // Only a run counts its coins up, so only then does the balance start without them.
    if (countUpPending && run) {
        // The balance already includes the run's coins, so they are taken off for the start: 130
        // coins with 12 earned first shows 118. CoinCountRoutine then counts up from coinsAtStart.
        ShowEarned(collectedCoins);
        ShowCoinLabels(Coins() - collectedCoins);
    } else {
        ShowCoinLabels(Coins());
    }

    // These parts start hidden and the mode's branch or a set-up method shows what applies, so
    // nothing lingers from an earlier play.
    SetActiveOf(runProgressLabel, false);
    SetActiveOf(levelProgressLabel, false);
    SetActiveOf(starsWidget, false);
    SetActiveOf(doubleCoinsButton, false);
    SetActive(showHiddenObject, false);
    SetActive(gameServicesButton, false);
    SetActive(livesPanel, false);

    // Stands outside the mode branches because the offer depends on a checkpoint and the outcome,
    // not on the mode.
    SetupContinuePanel();

    const bool won = Won();
    if (director && run) {
        SetActive(modeHiddenObject, false);
        SetActive(runHiddenObject, false);
        SetActiveOf(runProgressLabel, true);
        ShowRunResult();
        ShowRunTitle(won);
        SetupDoubleCoinsOffer();
        ShowGameServicesButton();
    } else if (director && director->IsChallengeMode()) {
        ShowChallengeTitle(won, director->GetChallengeParams()->type);
        SetActive(challengeHiddenA, false);
        SetActive(challengeHiddenB, false);
        SetActive(modeHiddenObject, false);
        SetActive(nonRunHiddenObject, false);
    } else if (director && director->IsLevelMode()) {
        const int collected = stats ? stats->GetCollectedCount() : 0;
        SetActiveOf(starsWidget, true);
        SetActiveOf(levelProgressLabel, true);
        ShowStars(collected);
        Ref<GameConfig> config = GameConfig::Instance();
        // The row of the ball's cell decides the height tier, which chooses between the titles of
        // a lost level. Without a mover or view, row 0 is used.
        const int row = director->ballMover && director->ballMover->view ? director->ballMover->view->GetCell().y : 0;
        const int tier = ScoreTiers::TierOf(row, config ? config->boardGeometry : BoardGeometry{});
        ShowLevelTitle(won, tier, collected);
        ShowLevelProgress();
        ShowGameServicesButton();
        // With no lives to show, the panel simply stays hidden as set above.
        if (stats && stats->lives >= 1) StartCoroutine(LivesRoutine(livesPanel, kLivesHold));
        Ref<ProgressFacade> progress = ProgressFacade::Instance();
        const bool adsOff = config && config->advertisingSwitches.adsOff;
        // Level indexes start at 0, so this is the third level of a world, whichever world it is.
        // The prompt follows a win there unless the option flag is set or the config turns adverts
        // off; without a facade it is skipped.
        if (won && director->GetLevelParams()->level == 2 && progress && !progress->GetOptionFlag() && !adsOff)
            if (Ref<UiRoot> root = GetUiRoot()) root->ShowLinkPrompt();
        SetActiveOf(earnedCoinsLabel, false);
        SetActive(nonRunHiddenObject, false);
    }

    // Logged from a balance of 100 upwards, after the run's coins have been added.
    if (run && Coins() > 99) AnalyticsEvents::LogEvent(kRanOutEvent, nullptr);
    SyncCloud();
    // countUpPending is cleared as soon as the count starts, so showing the same results again
    // goes straight to the final balance.
    if (run && countUpPending && stats) {
        StartCoroutine(CoinCountRoutine(collectedCoins, stats->coinsAtStart));
        countUpPending = false;
    }

    // The routes: the next level only after a play at full progress that has one.
    ResultsRules::Mode mode = ResultsRules::Mode::None;
    // Without a catalog, or with a world outside it, the level count stays 0. OffersNextRoute then
    // takes the level for the last one and no next route is offered.
    int world = -1, level = -1, worlds = 0, levels = 0;
    if (director && director->IsLevelMode()) {
        mode = ResultsRules::Mode::Level;
        world = director->GetLevelParams()->world;
        level = director->GetLevelParams()->level;
        if (Ref<ContentCatalog> catalog = director->Catalog()) {
            worlds = static_cast<int>(catalog->worlds.size());
            levels = world >= 0 && world < worlds ? catalog->LevelCount(world) : 0;
        }
    } else if (run) {
        mode = ResultsRules::Mode::Run;
    } else if (director && director->IsChallengeMode()) {
        mode = ResultsRules::Mode::Challenge;
    }
    // Missing stats count as progress 0, which rules out the next route.
    const bool next =
        ResultsRules::OffersNextRoute(mode, world, level, worlds, levels, stats ? stats->progress : 0.0f);
    for (const Ref<GameObject>& object : nextRouteObjects) SetActive(object, next);
    for (const Ref<GameObject>& object : otherRouteObjects) SetActive(object, !next);

    for (const Ref<CelebrationEffect>& celebration : celebrations)
        if (celebration) celebration->KeepRepeating();
}

void ResultsScreen::OnHide() {
    ScreenBase::OnHide();
    // Ends the star, coin and lives counts along with the screen. It would also end an exit
    // routine already running, so OnNextPressed and OnMenuPressed call OnHide first and start
    // theirs afterwards.
    StopAllCoroutines();
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    for (const Ref<CelebrationEffect>& celebration : celebrations)
        if (celebration) celebration->StopAfterBurst();
    for (const Ref<GameObject>& object : closeHiddenObjects) SetActive(object, false);
}

void ResultsScreen::ApplyLanguageArtwork() {
    const bool alternative = LanguageManager::Instance().currentLanguageCode() == alternativeLanguageCode;
    // Maps four images onto three sprites: images 0 and 1 share sprite 0, image 2 takes sprite 1
    // and image 3 takes sprite 2. A missing image or sprite, or an image past the fourth, is
    // skipped and keeps its picture.
    const std::array<std::size_t, 4> pairOf = {0, 0, 1, 2};
    const std::vector<Strong<Sprite>>& sprites = alternative ? artAlternative : artDefault;
    for (std::size_t i = 0; i < artImages.size() && i < pairOf.size(); ++i)
        if (artImages[i] && pairOf[i] < sprites.size() && sprites[pairOf[i]]) artImages[i]->SetSprite(sprites[pairOf[i]]);
    SetActive(alternativeLanguageObject, alternative);
}

void ResultsScreen::RefreshCoins() {
    ShowCoinLabels(Coins());
}

void ResultsScreen::ShowCoinLabels(int value) {
    const std::string text = std::to_string(value);
    if (coinLabelA) coinLabelA->SetText(text);
    if (coinLabelB) coinLabelB->SetText(text);
}

void ResultsScreen::ShowEarned(int amount) {
    if (earnedCoinsLabel)
        earnedCoinsLabel->SetText(LanguageManager::Instance().GetTextValue(kEarnedPrefixKey) + std::to_string(amount));
}

// --- titles, stars, progress -------------------------------------------------------------------------

void ResultsScreen::ShowTitleKey(const std::string& key) {
    if (titleLabel) titleLabel->SetText(LanguageManager::Instance().GetTextValue(key));
}

void ResultsScreen::ShowLevelTitle(bool won, int tier, int collected) {
    Ref<GameConfig> config = GameConfig::Instance();
    // Without a config there are no message groups to choose from, so the title stays empty as
    // OnShow left it.
    if (!config) return;
    ShowTitleKey(ResultsRules::LevelTitleKey(won, tier, collected, config->starThresholds.first,
                                             config->resultsMessages, PickGroupNumber, ControllerMode(), HasText));
}

void ResultsScreen::ShowRunTitle(bool won) {
    Ref<GameConfig> config = GameConfig::Instance();
    if (!config) return;
    ShowTitleKey(ResultsRules::RunTitleKey(won, config->resultsMessages, PickGroupNumber, ControllerMode(), HasText));
}

void ResultsScreen::ShowChallengeTitle(bool won, int type) {
    ShowTitleKey(ResultsRules::ChallengeTitleKey(won, type, ControllerMode(), HasText));
}

void ResultsScreen::ShowStars(int collected) {
    Ref<GameConfig> config = GameConfig::Instance();
    const StarThresholds thresholds = config ? config->starThresholds : StarThresholds{};
    const int max = thresholds.GetMaximum();
    if (starsWidget) {
        // The three thresholds are set against the same maximum that StarsRoutine later passes to
        // ShowRange, so marks and fill share one scale.
        starsWidget->SetIndexed(0, thresholds.first, max);
        starsWidget->SetIndexed(1, thresholds.second, max);
        starsWidget->SetIndexed(2, thresholds.third, max);
    }
    StartCoroutine(StarsRoutine(collected));
}

Coroutine ResultsScreen::StarsRoutine(int count) {
    Ref<GameConfig> config = GameConfig::Instance();
    const int max = config ? config->starThresholds.GetMaximum() : 0;
    const bool won = Won();
    // Both ends are included: 3 collected gives four updates, 0, 1, 2 and 3, one kStarStep apart.
    // A count of 0 still updates once, which replaces what an earlier show left. The outcome is
    // read before the first wait and used throughout.
    for (int k = 0; k <= count; ++k) {
        co_yield WaitForSeconds(kStarStep);
        if (starsWidget) starsWidget->ShowRange(k, max, won);
    }
}

void ResultsScreen::ShowLevelProgress() {
    Ref<GameDirector> director = Director();
    const PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    const float progress = stats ? stats->progress : 0.0f;
    if (levelProgressLabel) {
        levelProgressLabel->SetFraction(progress);
        levelProgressLabel->SetColor(ResultsRules::ProgressColor(progress));
    }
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (levelBestLabel && facade && director && director->IsLevelMode())
        levelBestLabel->SetFraction(
            facade->GetLevelBestProgress(director->GetLevelParams()->world, director->GetLevelParams()->level));
}

void ResultsScreen::ShowRunResult() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    // The daily best is a whole percentage, so 73 becomes 0.73 for the label; without a facade it
    // shows 0.
    if (dailyBestLabel) dailyBestLabel->SetFraction(facade ? static_cast<float>(facade->GetDailyBestTotal()) / 100.0f : 0.0f);
    SetActive(runResultHiddenObject, false);
    Ref<GameDirector> director = Director();
    const PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    // A won run counts as full, whatever progress its stats hold.
    if (runProgressLabel) runProgressLabel->SetFraction(Won() ? 1.0f : (stats ? stats->progress : 0.0f));
}

void ResultsScreen::ShowGameServicesButton() {
    if (!gameServicesButton) return;
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    GameServiceIdTable* services = root ? root->GetGameServices() : nullptr;
    // OnShow hid the button, so this turns it on for a signed-in player and otherwise leaves it
    // hidden.
    if (services && services->IsAuthenticated()) gameServicesButton->SetActive(true);
}

// --- coin count-up and lives -------------------------------------------------------------------------

Coroutine ResultsScreen::CoinCountRoutine(int amount, int start) {
    co_yield WaitForSeconds(kCountUpWait);
    // Raised after the wait, so listeners begin together with the counting and know how many steps
    // it will take.
    CoinCountStarted.Raise(amount);
    // Both ends are included: from 118 with 12 earned, the balance runs from 118 to 130 while the
    // earned label falls from 12 to 0. An amount of 0 shows the starting value once.
    for (int v = start; v <= start + amount; ++v) {
        ShowCoinLabels(v);
        ShowEarned(amount - (v - start));
        co_yield WaitForSeconds(kCountStep);
    }
    co_yield WaitForSeconds(kEarnedHideAfter);
    SetActiveOf(earnedCoinsLabel, false);
}

Coroutine ResultsScreen::DoubleCountRoutine(int amount, int start) {
    co_yield WaitForSeconds(kCountUpWait);
    CoinCountStarted.Raise(amount);
    // Looked up once before the loop, since the text does not change from coin to coin.
    const std::string prefix = LanguageManager::Instance().GetTextValue(kEarnedPrefixKey);
    // Counts like CoinCountRoutine, but start is the balance before the video's coins were added.
    // The doubled label ends at 0 and is not hidden afterwards.
    for (int v = start; v <= start + amount; ++v) {
        ShowCoinLabels(v);
        if (doubledCoinsLabel) doubledCoinsLabel->SetText(prefix + std::to_string(amount - (v - start)));
        co_yield WaitForSeconds(kCountStep);
    }
}

Coroutine ResultsScreen::LivesRoutine(Ref<GameObject> panel, float hold) {
    if (!panel) co_return;
    // The true includes inactive children, which is needed because the panel is still hidden at
    // this point.
    Ref<TextLabel> text = panel->GetComponentInChildren<TextLabel>(true);
    Ref<GameDirector> director = Director();
    const PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    if (text) text->SetText(std::to_string(stats ? stats->lives : 0));
    panel->SetActive(true);
    co_yield WaitForSeconds(0.5f);
    co_yield WaitForSeconds(1.0f);
    // Raised 1.5 seconds after the panel appears, just as the number gives way to the zero-lives
    // text, so listeners react at the moment the player sees the lives go.
    if (director) director->LivesChanged.Raise();
    if (text) text->SetText(LanguageManager::Instance().GetTextValue(kZeroLivesKey));
    co_yield WaitForSeconds(hold);
    panel->SetActive(false);
}

// --- the ways out --------------------------------------------------------------------------------------

void ResultsScreen::OnNextPressed() {
    Ref<GameDirector> director = Director();
    if (!director) return;
    // A run has no next level, so the same button starts a new run. RestartRun makes its own
    // BeginLeaving call; claiming the screen here first would make it return without restarting.
    if (!director->IsLevelMode() && director->IsRunMode()) {
        RestartRun();
        return;
    }
    if (!BeginLeaving()) return;
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    OnHide();
    StartCoroutine(NextRoutine());
}

// Waiting for the closing state: first while the finished shown state is still current, then while the
// closing state plays. Without an animator there is nothing to wait for.
#define QUORVEL_WAIT_FOR_CLOSING()                                                   \
    if (Ref<Animator> closing = GetAnimator(); closing && closing->runtimeAnimatorController()) { \
        while (closing && closing->normalizedTime(0) > 1.0f) co_yield nullptr;      \
        while (closing && closing->normalizedTime(0) <= 1.0f) co_yield nullptr;     \
    }

Coroutine ResultsScreen::NextRoutine() {
    Ref<GameDirector> director = Director();
    // Has to come before the pendingLoader test, which shows whether this call found a scene to
    // load.
    if (director) director->PlayNext();
    // A locked next level loads nothing: the menu route takes its place, so the player is not left
    // with a closed screen over the board.
    if (director && !SceneLoader::pendingLoader()) {
        GameLog::Info("results: no next level to load; back to the menu");
        director->QuitToMenu(0);
    }
    // The scene was requested before the wait, so it can load while the screen closes; it is
    // activated afterwards so the animation is not cut short.
    QUORVEL_WAIT_FOR_CLOSING()
    SceneLoader::ActivatePendingScene();
}

void ResultsScreen::RestartRun() {
    if (!BeginLeaving()) return;
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    // A new run starts from the beginning, hence false. OnHide is not called here because
    // RestartRoutine closes the screen itself.
    StartCoroutine(RestartRoutine(false, kRunRestartDelay));
}

void ResultsScreen::OnMenuPressed() {
    if (!BeginLeaving()) return;
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    OnHide();
    StartCoroutine(MenuRoutine());
}

Coroutine ResultsScreen::MenuRoutine() {
    if (Ref<GameDirector> director = Director()) director->QuitToMenu(0);
    QUORVEL_WAIT_FOR_CLOSING()
    SceneLoader::ActivatePendingScene();
}

Coroutine ResultsScreen::RestartRoutine(bool continueFromCheckpoint, float delay) {
    // Repeats the visible part of OnHide by hand. Calling OnHide from here would run
    // StopAllCoroutines inside one of the coroutines it stops, and the restart could be lost.
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    for (const Ref<CelebrationEffect>& celebration : celebrations)
        if (celebration) celebration->StopAfterBurst();
    for (const Ref<GameObject>& object : closeHiddenObjects) SetActive(object, false);
    if (Ref<GameDirector> director = Director()) director->Restart(continueFromCheckpoint);
    // The delay is added after the closing animation. Activation is then tried again on each frame
    // until it reports success, as the scene may still be loading.
    QUORVEL_WAIT_FOR_CLOSING()
    co_yield WaitForSeconds(delay);
    while (!SceneLoader::ActivatePendingScene()) co_yield nullptr;
}

#undef QUORVEL_WAIT_FOR_CLOSING

void ResultsScreen::OnClosePressed() {
    // No scene change happens here, so leaving_ is not claimed: the screen hides and the menu in
    // the same scene comes back after kMenuBackDelay.
    OnHide();
    if (Ref<MainMenuScreen> menu = MainMenuScreen::Instance()) menu->SetMenuActive(true, kMenuBackDelay);
}

void ResultsScreen::OnLinkedScreenPressed() {
    Ref<UiRoot> root = GetUiRoot();
    // Needs a root, a navigator and a linked screen. The menu still comes back and the event is
    // still logged without them, with an empty name if there is no linked screen.
    if (root && root->mainNavigator && linkedScreen) root->mainNavigator->Show(linkedScreen, std::make_shared<ScreenArgs>(), 0.0f);
    if (Ref<MainMenuScreen> menu = MainMenuScreen::Instance()) menu->SetMenuActive(true, kMenuBackDelay);
    AnalyticsEvents::LogEventWithParameter(kLinkedScreenEvent, "screen", linkedScreen ? linkedScreen->name() : "");
}

void ResultsScreen::CloseAnimator() {
    // Lowers the shown flag alone; unlike OnHide, it leaves coroutines and celebrations running.
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
}

}  // namespace quorvel
