// The results screen in the play scene, headless, and whole plays through the screens: a level played
// from the HUD's play button to its results and on to the next level, a lost play continued from its
// checkpoint for coins, the run's coin count-up, the routes by mode and progress, the continues by
// video and for free, and the rewarded coins button.
#include "ui/play/results_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "core/autoplay/play_driver.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "fx/camera/camera_intro_motion.h"
#include "engine/core/world.h"
#include "core/session/play_session.h"
#include "engine/io/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "fx/ui/milestone_progress_bar.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "model/catalog/content_catalog.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/ui/play/play_screens_fixture.h"
#include "ui/play/results_rules.h"
#include "ui/play/rewarded_coins_button.h"
#include "ui/play/unlock_popups.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {
namespace {

// Plays levels and runs through the screens and checks what they leave behind: texts, visible
// buttons, the coin balance, the scene that follows and the saved progress. A usual test opens a
// level, adds a driver, presses play and runs to the results, in that order. Leaving the results
// by retry, next or continue brings a new director, so tests hold on to the old one and wait until
// the current one differs. Each new play then needs its own driver, because a driver keeps the
// director it was given.
class ResultsScreenTest : public testing::PlayScreensTest {
  protected:
    void SetUp() override {
        PlayScreensTest::SetUp();
        // An empty scene at index 1 gives the routes to the menu somewhere to arrive, and the
        // tests read only its index.
        SceneManager::Register(1, "Menu", [] {});
    }

    // A driver for the play in the scene: the ready tap, then taps on the script's beats. Play starts
    // from the HUD's button unless `startsItself`.
    static Ref<PlayDriver> Drive(TapScript taps, bool startsItself = false) {
        Ref<PlayDriver> driver = GameObject::Create("Runner")->AddComponent<PlayDriver>();
        driver->director = Director();
        driver->script = std::move(taps);
        // The long delay keeps the driver from starting the play by itself, so a start in these
        // tests comes from the button.
        if (!startsItself) driver->startDelay = 1.0e6f;
        return driver;
    }
    static void PressPlay() {
        // The button takes a press once its wait and the camera's move in are over.
        ASSERT_TRUE(Engine::RunUntil([] { return Hud()->prePlayGroup->activeSelf(); }, 200));
        ASSERT_TRUE(Engine::RunUntil([] { return !FindObjectOfType<CameraIntroMotion>()->IsBusy(); }, 600));
        // Checked before the click, so that a button that is not ready shows up as such and not as
        // a play that failed to start.
        ASSERT_TRUE(Hud()->playButton->interactable());
        Click(Hud()->playButton);
        ASSERT_EQ(Director()->State, PlayState::kPlaying);
    }
    // Reads the current director on each call, so it needs a loaded play scene and follows a
    // change of play.
    static bool Finished() { return Director()->State == PlayState::kWon || Director()->State == PlayState::kLost; }
    static void RunToResults() {
        ASSERT_TRUE(Engine::RunUntil(Finished, 60 * 120)) << "the play never ended";
        // The play's end and the results screen are separate events, so each gets its own wait and
        // its own limit.
        ASSERT_TRUE(Engine::RunUntil([] { return Current<ResultsScreen>(Overlay()->mainNavigator) != nullptr; }, 120));
        Engine::RunSeconds(0.5);
    }
    static Ref<GameObject> Part(const std::string& path) { return Child(Results()->gameObject(), path); }
    static Ref<ProgressFacade> Progress() { return ProgressFacade::Instance(); }
    // Titles are drawn at random from a group, so tests look for the shown text in the set of all
    // its variants. A prefix "high" with three variants gives the texts of high.1, high.2 and
    // high.3.
    static std::set<std::string> GroupTexts(const ResultsMessageSet& group) {
        std::set<std::string> texts;
        for (int i = 1; i <= group.variants; ++i)
            texts.insert(LanguageManager::Instance().GetTextValue(group.keyPrefix + "." + std::to_string(i)));
        return texts;
    }

    // w0_l4 lost a few beats after its first checkpoint.
    void LoseAfterTheCheckpoint() {
        Open(LevelArgs(0, 4));
        // -1 means no checkpoint yet. The handler stores only the first one, as later ones find a
        // value of zero or more.
        int checkpointBeat = -1;
        Director()->CheckpointReached.Add([&](const CellRef&) {
            if (checkpointBeat < 0) checkpointBeat = Director()->ballMover->GetBeatIndex();
        });
        Ref<PlayDriver> driver = Drive(TapScript::EveryBeat());
        PressPlay();
        // A play that ends early also stops this wait, and the next check then reports the lack of
        // a checkpoint.
        ASSERT_TRUE(Engine::RunUntil([&] { return checkpointBeat >= 0 || Finished(); }, 60 * 120));
        ASSERT_GE(checkpointBeat, 0) << "the level has a checkpoint";
        // Swaps the script while the play is running: the taps stop after the checkpoint and the
        // play is lost from there.
        driver->script = TapScript::None();
        RunToResults();
        ASSERT_EQ(Director()->State, PlayState::kLost);
        // The tests that build on this need both a lost play and a stored checkpoint, so both are
        // confirmed before it returns.
        ASSERT_TRUE(Director()->playSession->HasCheckpoint());
    }
};

TEST_F(ResultsScreenTest, ALevelPlayedFromThePlayButtonShowsItsResultsAndNextPlaysTheNextLevel) {
    Open(LevelArgs(0, 0));
    Drive(TapScript::EveryBeat());
    PressPlay();
    // The star bar fills one collected item at a time.
    ASSERT_TRUE(Engine::RunUntil(Finished, 60 * 120));
    ASSERT_EQ(Director()->State, PlayState::kWon);
    // RunToResults is not used here because it runs half a second more, and the first steps of the
    // star bar would be missed.
    ASSERT_TRUE(Engine::RunUntil([] { return Current<ResultsScreen>(Overlay()->mainNavigator) != nullptr; }, 120));
    MilestoneProgressBar& stars = *Results()->starsWidget;
    const int collected = Director()->GetPlayStats()->GetCollectedCount();
    const int max = GameConfig::Instance()->starThresholds.GetMaximum();
    std::vector<std::string> fills;
    // The caption is read before each frame runs, so the text present at the start is recorded
    // too. Only changes are stored, however many frames a text stays.
    for (int frame = 0; frame < 120; ++frame) {
        if (fills.empty() || fills.back() != stars.caption->text()) fills.push_back(stars.caption->text());
        Engine::RunFrame();
    }
    // With 2 items collected out of 12 the list is "", "0/12", "1/12", "2/12". A skipped or
    // repeated number makes the lists differ.
    std::vector<std::string> expected{""};
    for (int k = 0; k <= collected; ++k) expected.push_back(std::to_string(k) + "/" + std::to_string(max));
    EXPECT_EQ(fills, expected);

    const GameConfig& config = *GameConfig::Instance();
    const std::string title = Results()->titleLabel->text();
    // Below the first threshold the title is fixed; from the threshold on it may be any variant of
    // the won group.
    if (collected < config.starThresholds.first)
        EXPECT_EQ(title, LanguageManager::Instance().GetTextValue(ResultsRules::kLevelCompleteKey));
    else
        EXPECT_TRUE(GroupTexts(config.resultsMessages.levelWon).count(title)) << title;
    EXPECT_TRUE(Part("Panel/Buttons/Next")->activeSelf());
    EXPECT_FALSE(Part("Panel/Buttons/Again")->activeSelf());
    EXPECT_FALSE(Part("Panel/Continue")->activeSelf()) << "a won play offers no continue";
    EXPECT_EQ(Results()->levelProgressLabel->label->text(), "100%");

    Ref<GameDirector> first = Director();
    Click(Part("Panel/Buttons/Next"));
    // A second press while the screen is closing must not move on twice, and the level checked
    // further down is still 1.
    Click(Part("Panel/Buttons/Next"));
    Engine::RunFrames(2);
    EXPECT_EQ(Director().get(), first.get()) << "the next level waits for the closing state";
    // The director is tested for null first, as there may be none while the scenes change.
    ASSERT_TRUE(Engine::RunUntil([&] { return Director() && Director().get() != first.get(); }, 120));
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));
    EXPECT_EQ(Director()->GetLevelParams()->level, 1);
    Drive(TapScript::EveryBeat());
    PressPlay();
    RunToResults();
    EXPECT_EQ(Director()->State, PlayState::kWon);
}

TEST_F(ResultsScreenTest, ALostPlayContinuesFromItsCheckpointForCoinsAndWinsThere) {
    LoseAfterTheCheckpoint();
    const PlayStats& stats = *Director()->GetPlayStats();
    // The price depends on which checkpoint was reached, so it is read from the configuration and
    // not written out here.
    const int cost = GameConfig::Instance()->GetContinueCost(stats.checkpointIndex);
    ASSERT_GT(cost, 0);
    EXPECT_TRUE(Part("Panel/Continue")->activeSelf());
    EXPECT_TRUE(Part("Panel/Continue/Cost")->activeSelf());
    EXPECT_FALSE(Part("Panel/Continue/Free")->activeSelf());
    EXPECT_EQ(Results()->currentContinuePanel->costLabel->text(), std::to_string(cost));
    EXPECT_TRUE(Part("Panel/Buttons/Again")->activeSelf());
    EXPECT_FALSE(Part("Panel/Buttons/Next")->activeSelf());

    // Short of coins: the shortfall popup with what is missing.
    const int coins = Progress()->GetCoins();
    // The shortfall popup needs a balance below the price. With a price of 50 and 20 coins it
    // would ask for 30 more.
    ASSERT_LT(coins, cost);
    Click(Part("Panel/Continue/Cost/Pay"));
    ASSERT_TRUE(Engine::RunUntil([] { return Current<TimedRewardScreen>(Overlay()->popupNavigator) != nullptr; }, 60));
    EXPECT_EQ(Current<TimedRewardScreen>(Overlay()->popupNavigator)->shortfallLabel->text(),
              "You need " + std::to_string(cost - coins) + " more coins");
    Overlay()->popupNavigator->HideCurrent();
    // The popup has to be gone before Pay is pressed again, so the test waits until the popup
    // navigator holds no screen.
    ASSERT_TRUE(Engine::RunUntil([] { return !Overlay()->popupNavigator->GetCurrentScreen(); }, 120));

    // Brings the balance to exactly the price plus 7, so that one payment leaves 7.
    Progress()->AddCoins(cost - coins + 7);
    Ref<GameDirector> first = Director();
    Click(Part("Panel/Continue/Cost/Pay"));
    Click(Part("Panel/Continue/Cost/Pay"));
    EXPECT_EQ(Progress()->GetCoins(), 7) << "paid once";
    ASSERT_TRUE(Engine::RunUntil([&] { return Director() && Director().get() != first.get(); }, 240));
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));
    ASSERT_NE(Director()->GetContinueState(), nullptr);
    // The continued play puts the ball in the checkpoint's cell, not at the start of the level.
    EXPECT_EQ(Director()->ballMover->view->GetCell(), *Director()->GetContinueState()->checkpointCell);
    Drive(TapScript::EveryBeat());
    PressPlay();
    RunToResults();
    EXPECT_EQ(Director()->State, PlayState::kWon);
    const int coinsAfter = Progress()->GetCoins();

    // What is on disk after the play.
    Engine::Shutdown();
    // The engine is shut down and the store's process state reset before the reboot, so the values
    // below are not taken from the finished play's objects.
    SaveStore::ResetProcess();
    Reboot(1.0 / 60.0);
    World::Current().BeginBatch();
    GameObject::Create("Config")->AddComponent<GameConfig>()->LoadFromResources("config/game_config");
    GameObject::Create("Catalog")->AddComponent<ContentCatalog>()->LoadFromResources("catalog/content_catalog");
    Ref<SaveManager> save = GameObject::Create("Save")->AddComponent<SaveManager>();
    Ref<ProgressFacade> reread = GameObject::Create("Progress")->AddComponent<ProgressFacade>();
    World::Current().EndBatch();
    // The new facade gets its save manager before anything is read from it.
    reread->SetSaveManager(save);
    EXPECT_EQ(reread->GetCoins(), coinsAfter);
    // The win after a continue counts as full progress for the level that LoseAfterTheCheckpoint
    // opened.
    EXPECT_EQ(reread->GetLevelBestProgress(0, 4), 1.0f);
    EXPECT_GE(reread->GetLevelRecord(0, 4).playCount, 1);
}

TEST_F(ResultsScreenTest, ARunCountsItsCoinsUpAfterItsWait) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRunParams, RunParams(7, 1.0f, 0.0f, 0.0f, 40, 10, 1));
    Open(args);
    // The driver gives no taps and keeps its own start delay, so this run begins without the play
    // button.
    Drive(TapScript::None(), true);
    // These coins are added before the run is under way and must not count as earned: the label
    // later reads "+3", not "+103".
    Progress()->AddCoins(100);
    Hud()->OnShow(nullptr);
    Engine::RunSeconds(1.0);
    ASSERT_EQ(Director()->State, PlayState::kPlaying) << "a run starts once the ball is ready";
    PlayStats& stats = *Director()->GetPlayStats();
    const int start = stats.coinsAtStart;
    // Three coins collected during the run, already in the balance.
    for (int i = 0; i < 3; ++i) stats.coinPickups.push_back({i, 0});
    Progress()->AddCoins(3);
    const int balance = Progress()->GetCoins();
    // Ends the run directly, so the result does not depend on where the ball would have fallen.
    Director()->Fail();
    ASSERT_TRUE(Engine::RunUntil([] { return Current<ResultsScreen>(Overlay()->mainNavigator) != nullptr; }, 120));
    ResultsScreen& results = *Results();
    // The count starts from the balance without the run's coins. A balance of 103 shows "100"
    // beside "+3".
    EXPECT_EQ(results.coinLabelA->text(), std::to_string(balance - 3));
    EXPECT_EQ(results.earnedCoinsLabel->text(), "+3");
    // Stops 0.2 seconds short of the wait's end, when nothing may have moved yet.
    Engine::RunSeconds(ResultsScreen::kCountUpWait - 0.2);
    EXPECT_EQ(results.coinLabelA->text(), std::to_string(balance - 3)) << "the count waits";
    // Runs the remaining 0.2 seconds, then one step more than the three coins need, plus a small
    // margin.
    Engine::RunSeconds(0.2 + 4 * ResultsScreen::kCountStep + 0.05);
    EXPECT_EQ(results.coinLabelA->text(), std::to_string(start + 3));
    EXPECT_EQ(results.earnedCoinsLabel->text(), "+0");
    EXPECT_TRUE(results.earnedCoinsLabel->gameObject().activeSelf());
    // The label stays visible at "+0" for a while and is hidden only after this further delay.
    Engine::RunSeconds(ResultsScreen::kEarnedHideAfter + 0.1);
    EXPECT_FALSE(results.earnedCoinsLabel->gameObject().activeSelf());
    EXPECT_FALSE(Part("Panel/Buttons/Next")->activeSelf()) << "a run has no next level";
    EXPECT_TRUE(Part("Panel/Buttons/Again")->activeSelf());
    // A second show counts nothing again and shows the balance.
    results.OnShow(nullptr);
    EXPECT_EQ(results.coinLabelA->text(), std::to_string(balance));
}

TEST_F(ResultsScreenTest, MenuAndRetryLeaveOnlyAfterTheClosingStateAndALockedNextLevelGoesToTheMenu) {
    Open(LevelArgs(0, 0));
    Drive(TapScript::None());
    PressPlay();
    RunToResults();
    EXPECT_FALSE(Part("Panel/Continue")->activeSelf()) << "no checkpoint, no continue";
    const GameConfig& config = *GameConfig::Instance();
    std::set<std::string> lost = GroupTexts(config.resultsMessages.levelLost);
    // Which lost group applies depends on how high the play got, so a title from either group is
    // accepted.
    for (const std::string& t : GroupTexts(config.resultsMessages.levelLostHigh)) lost.insert(t);
    EXPECT_TRUE(lost.count(Results()->titleLabel->text())) << Results()->titleLabel->text();

    Ref<GameDirector> first = Director();
    Click(Part("Panel/Buttons/Retry"));
    Engine::RunFrames(3);
    EXPECT_EQ(Director().get(), first.get());
    ASSERT_TRUE(Engine::RunUntil([&] { return Director() && Director().get() != first.get(); }, 240));
    // The new director knows that it came from a retry, which a change of director alone would not
    // show.
    EXPECT_TRUE(Director()->IsRestart());
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));

    // The next level after a lost first level is locked: its route ends in the menu.
    Drive(TapScript::None());
    PressPlay();
    RunToResults();
    // The handler is called directly, because a lost play does not show the Next button.
    Results()->OnNextPressed();
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 240));

    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, LevelArgs(0, 0), false);
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));
    Drive(TapScript::None());
    PressPlay();
    RunToResults();
    Click(Part("Panel/Buttons/Menu"));
    Engine::RunFrames(3);
    // Three frames after the press the play scene is still active; the menu comes only with the
    // wait below.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, PlayScene::kBuildIndex);
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 240));
}

TEST_F(ResultsScreenTest, AFreeContinueCostsNothingAndAVideoContinuesWhenItIsWatched) {
    // Starts the counter at zero, so the 1 read after the lost play stands for exactly one counted
    // offer.
    PlayerPrefs::SetInt(ResultsScreen::kContinueOffersKey, 0);
    LoseAfterTheCheckpoint();
    EXPECT_EQ(PlayerPrefs::GetInt(ResultsScreen::kContinueOffersKey, 0), 1);
    Progress()->SetSpareFlag(true);
    // The flag is set while the results are already up, so they are shown again to choose the
    // continue panel anew.
    Results()->OnShow(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt(ResultsScreen::kContinueOffersKey, 0), 1) << "free continues are not counted";
    EXPECT_TRUE(Part("Panel/Continue/Free")->activeSelf());
    EXPECT_FALSE(Part("Panel/Continue/Cost")->activeSelf());

    // A refused video changes nothing and gives the buttons back.
    PlayAdverts::offline().result = PlayAdverts::kNoReward;
    Results()->OnContinueByAdPressed();
    Engine::RunFrames(2);
    // After a refusal the pending reward is still Continue, so it is leaving() that tells whether
    // the screen is on its way out.
    EXPECT_EQ(Results()->pendingReward, ResultsRewardKind::Continue);
    EXPECT_FALSE(Results()->leaving());

    PlayAdverts::offline().result = PlayAdverts::kRewarded;
    const int coins = Progress()->GetCoins();
    Ref<GameDirector> first = Director();
    Results()->OnContinueByAdPressed();
    // No frame runs between the call and this check: with a rewarded video the pending reward is
    // settled inside the call.
    EXPECT_EQ(Results()->pendingReward, ResultsRewardKind::None);
    ASSERT_TRUE(Engine::RunUntil([&] { return Director() && Director().get() != first.get(); }, 240));
    ASSERT_TRUE(Engine::RunUntil([] { return Director()->State == PlayState::kIntro; }, 120));
    EXPECT_NE(Director()->GetContinueState(), nullptr);
    // The video takes the place of the payment, so the balance is the same in the continued play.
    EXPECT_EQ(Progress()->GetCoins(), coins);
}

TEST_F(ResultsScreenTest, TheRewardedCoinsButtonGrantsItsAmountOncePerWatchedVideo) {
    Open(LevelArgs(0, 0));
    Drive(TapScript::None());
    PressPlay();
    RunToResults();
    Ref<LocalizedSpriteButton> button = Part("Panel/FreeCoins")->GetComponent<LocalizedSpriteButton>();
    ASSERT_TRUE(static_cast<bool>(button));
    int closed = 0;
    // Packs two counts into one number: a close reported as shown adds 100, any other adds 1. The
    // final 3 therefore means three closes, each reporting false; one true among them would give
    // 102.
    PlayAdverts::RewardedVideoClosed.Add([&](bool shown) { closed += shown ? 100 : 1; });
    const int coins = Progress()->GetCoins();
    Click(Part("Panel/FreeCoins"));
    EXPECT_EQ(Progress()->GetCoins(), coins + 25);
    EXPECT_EQ(Progress()->GetAdRewardAmount(), 25);
    EXPECT_EQ(button->amountLabel->text(), "+25");
    Click(Part("Panel/FreeCoins"));
    EXPECT_EQ(Progress()->GetCoins(), coins + 50) << "one amount per video";
    // With no video ready the third press grants nothing, yet the closed event is still raised and
    // counted.
    PlayAdverts::offline().ready = false;
    Click(Part("Panel/FreeCoins"));
    EXPECT_EQ(Progress()->GetCoins(), coins + 50);
    EXPECT_EQ(closed, 3);
}

}  // namespace
}  // namespace quorvel
