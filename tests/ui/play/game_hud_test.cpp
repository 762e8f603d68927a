// The in-game HUD in the play scene, headless: its start-up, the play button, the extra-life offers and
// their coins, the shortfall popup holding play back, the tap flash, the announcements, the world
// announcement, the challenge's pause and quitting; and the overlay's language choice, menu root and
// compare popup.
#include "ui/play/game_hud.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ball/ball_mover.h"
#include "core/session/play_session.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "fx/ui/sprite_flash.h"
#include "model/beat/beat_clock.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "tests/ui/play/play_screens_fixture.h"
#include "ui/play/hud_parts.h"
#include "ui/play/lives_offer_toggle.h"
#include "ui/play/pause_popup.h"
#include "ui/play/unlock_popups.h"
#include "platform/localisation/language_manager.h"
#include "save/record/game_data.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {
namespace {

// Runs the HUD inside the real play scene and checks its labels against the director, the progress
// facade and the overlay's popup navigator. A test opens a level, waits out the play button's
// delay, and then clicks or calls the HUD's methods. Life offers only reserve their price: the
// coins label shows the balance less the reserved cost, and the facade is charged when play
// starts. A popup on the overlay can hold play back, so tests close it and wait for the navigator
// to be empty before they go on.
class GameHudTest : public testing::PlayScreensTest {
  protected:
    static Ref<ProgressFacade> Progress() { return ProgressFacade::Instance(); }
    static PaidOptionPanel& Offer(int index) { return *Hud()->livesOffers.at(index); }
    // Sets the toggle as a click would and runs one frame so that the labels and the other offers
    // can follow.
    static void Switch(int index, bool on) {
        Ref<Toggle> toggle = Offer(index).GetToggle();
        ASSERT_TRUE(static_cast<bool>(toggle));
        toggle->SetIsOn(on);
        Engine::RunFrame();
    }
    static std::string CoinsText() { return Hud()->coinsLabel->text(); }
    // The offers at index 0, 1 and 2 give 1, 3 and 5 lives. Any number other than 1 or 3 gets the
    // price of five.
    static int Price(int lives) {
        const OptionPrices& p = GameConfig::Instance()->optionPrices;
        return lives == 1 ? p.kind1 : (lives == 3 ? p.kind3 : p.kind5);
    }
};

TEST_F(GameHudTest, TheIntroShowsTheHudWhosePlayButtonWaitsBeforeItStartsPlay) {
    // The scene is loaded here without the usual helper, so that the HUD can be seen before its
    // wait has passed.
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, LevelArgs(0, 0), false);
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));
    Engine::RunFrames(2);
    EXPECT_EQ(Director()->State, PlayState::kIntro);
    EXPECT_EQ(Current<GameHud>(Overlay()->mainNavigator), Hud().get());
    EXPECT_FALSE(Hud()->playButton->interactable()) << "usable only after its wait";
    EXPECT_EQ(Hud()->levelInfo->middleLabel->text(), "Level 1");
    EXPECT_EQ(Hud()->levelInfo->bottomLabel->text(), "1st attempt");
    Engine::RunSeconds(GameHud::kPlayButtonWait + 0.2);
    EXPECT_TRUE(Hud()->playButton->interactable());
    EXPECT_TRUE(Hud()->prePlayGroup->activeSelf());

    Click(Hud()->playButton);
    EXPECT_EQ(Director()->State, PlayState::kPlaying);
    EXPECT_TRUE(Hud()->playingGroup->activeSelf());
    EXPECT_FALSE(Hud()->prePlayGroup->activeSelf());
}

TEST_F(GameHudTest, TheFiveLivesOfferReplacesTheThreeAndPlaySpendsItsPriceOnce) {
    Open(LevelArgs(0, 0));
    Progress()->AddCoins(1000);
    // The coins were added after the HUD had opened, so it is shown again to read the new balance.
    Hud()->OnShow(nullptr);
    EXPECT_EQ(CoinsText(), "1000");
    Switch(1, true);
    EXPECT_EQ(Hud()->livesBadge->text(), "3");
    EXPECT_EQ(CoinsText(), std::to_string(1000 - Price(3)));
    // The toggle group's order: the three-lives offer goes off as the five-lives one comes on.
    Switch(2, true);
    EXPECT_FALSE(Offer(1).GetToggle()->isOn());
    // The lives are replaced and not added: 3 followed by 5 gives 5, and the reserved cost is the
    // price of five alone. If the offer going off cleared the cost after the other had set it,
    // play would be free.
    EXPECT_EQ(Hud()->livesBadge->text(), "5");
    EXPECT_EQ(CoinsText(), std::to_string(1000 - Price(5)));
    EXPECT_EQ(Hud()->pendingLivesCost, Price(5));
    EXPECT_EQ(Progress()->GetCoins(), 1000) << "nothing is paid before play";

    Engine::RunSeconds(GameHud::kPlayButtonWait);
    Hud()->DismissStartPanels();
    Click(Hud()->playButton);
    // The click has already started play, so this second call must neither charge again nor add
    // lives.
    Hud()->Play();
    EXPECT_EQ(Director()->State, PlayState::kPlaying);
    EXPECT_EQ(Progress()->GetCoins(), 1000 - Price(5)) << "spent once, whatever was pressed";
    EXPECT_EQ(Director()->GetPlayStats()->lives, 5);
}

TEST_F(GameHudTest, AnOfferDroppedBeforePlayCostsNothingAndAFreeLifeShowsTheWholeBalance) {
    Open(LevelArgs(0, 0));
    Progress()->AddCoins(500);
    Hud()->OnShow(nullptr);
    Switch(0, true);
    EXPECT_EQ(CoinsText(), std::to_string(500 - Price(1)));
    // A watched video makes the one-life offer free in place of the paid one.
    Hud()->HandleRewardedResult(PlayAdverts::kRewarded);
    Engine::RunFrame();
    EXPECT_EQ(CoinsText(), "500");
    EXPECT_EQ(Offer(0).price, 0);
    EXPECT_EQ(Hud()->livesBadge->text(), "1");
    EXPECT_EQ(Offer(0).caption->text(), "FREE");
    Switch(0, false);
    EXPECT_FALSE(Hud()->livesBadge->transform().parent()->gameObject().activeSelf());
    Engine::RunSeconds(GameHud::kPlayButtonWait);
    // With the free offer switched off again, play starts without extra lives and the balance must
    // still be whole.
    Hud()->Play();
    EXPECT_EQ(Progress()->GetCoins(), 500);
}

TEST_F(GameHudTest, AnOfferTooDearOpensTheShortfallPopupAndHoldsPlayUntilItCloses) {
    Open(LevelArgs(0, 0));
    Progress()->AddCoins(40);
    Engine::RunSeconds(GameHud::kPlayButtonWait);
    // 40 coins do not cover one life. The toggle goes back off, and playStartBlocked is already
    // set before the popup has become the current screen, so play cannot slip in between.
    Switch(0, true);
    EXPECT_FALSE(Offer(0).GetToggle()->isOn());
    EXPECT_TRUE(TimedRewardScreen::playStartBlocked);
    ASSERT_TRUE(Engine::RunUntil([&] { return Current<TimedRewardScreen>(Overlay()->popupNavigator) != nullptr; }, 60));
    auto* popup = Current<TimedRewardScreen>(Overlay()->popupNavigator);
    // The label shows the gap and not the price: the price of one life less the 40 coins held.
    EXPECT_EQ(popup->shortfallLabel->text(), "You need " + std::to_string(Price(1) - 40) + " more coins");
    EXPECT_TRUE(popup->openedFromPlay);

    Hud()->Play();
    EXPECT_NE(Director()->State, PlayState::kPlaying) << "held back while the popup is open";
    Overlay()->popupNavigator->HideCurrent();
    // The block is lifted by the popup's closing, so the test waits until the navigator is empty
    // before it looks at the flag.
    ASSERT_TRUE(Engine::RunUntil([&] { return !Overlay()->popupNavigator->GetCurrentScreen(); }, 120));
    EXPECT_FALSE(TimedRewardScreen::playStartBlocked);
    Hud()->Play();
    EXPECT_EQ(Director()->State, PlayState::kPlaying);
    EXPECT_EQ(Progress()->GetCoins(), 40);
}

TEST_F(GameHudTest, ATapFlashesRedAtTheEdgeOfTheWindowAndGreenInsideIt) {
    Open(LevelArgs(0, 0));
    Engine::RunSeconds(GameHud::kPlayButtonWait);
    Hud()->Play();
    // The ball must have passed a first beat, because the taps below are placed relative to the
    // time of the latest one.
    ASSERT_TRUE(Engine::RunUntil([&] { return Director()->ballMover->GetBeatTime() > 0.0f; }, 240));
    BallMover& mover = *Director()->ballMover;
    SpriteFlash& flash = *Hud()->tapFlash;
    // Engine time of a moment on the beat clock.
    const float offset = Time::time() - Director()->beatClock->GetCurrentTime();
    // No frame runs between the taps, so the latest beat and the offset hold for all three.
    auto tap = [&](float fromBeat) {
        Hud()->OnInput({InputCode::kTap, mover.GetBeatTime() + fromBeat + offset});
        return flash.graphic->color();
    };
    // At the window's edge (a hair beyond it, for the clocks' rounding).
    const Color edge = tap(mover.GetStepWindow() + 1e-3f);
    // The alpha is replaced by 1 on both sides, so only the hue is compared.
    EXPECT_EQ(Color(edge.r, edge.g, edge.b, 1), Color(1, 0, 0, 1));
    EXPECT_TRUE(flash.big);
    const Color inside = tap(mover.GetStepWindow() * 0.5f);
    EXPECT_EQ(Color(inside.r, inside.g, inside.b, 1), Color(0, 1, 0, 1));
    // Before the next beat counts against that beat.
    const Color early = tap(mover.GetBeatLength() - mover.GetStepWindow() * 0.5f);
    EXPECT_EQ(Color(early.r, early.g, early.b, 1), Color(0, 1, 0, 1));

    // Other codes and a switched-off setting flash nothing.
    flash.graphic->SetColor(Color(0, 0, 1, 1));
    Hud()->OnInput({InputCode::kPress, Time::time()});
    Hud()->OnInput({InputCode::kBack, Time::time()});
    Hud()->tapFeedbackOn = false;
    Hud()->OnInput({InputCode::kTap, Time::time()});
    EXPECT_EQ(flash.graphic->color(), Color(0, 0, 1, 1));
}

TEST_F(GameHudTest, ProgressShowsItsWholePercentHalvesToEven) {
    Open(LevelArgs(0, 0));
    PlayStats& stats = *Director()->GetPlayStats();
    // 12.5 rounds down to 12 and 37.5 up to 38, since a half goes to the even neighbour; rounding
    // halves up would give 13 for the first. Eighths are exact in binary, so these really are
    // halves.
    for (const auto& [progress, text] : {std::pair{0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"}, {1.0f, "100%"}}) {
        stats.progress = progress;
        Hud()->HandleStatsChanged();
        EXPECT_EQ(Hud()->percentText->text(), text) << progress;
        EXPECT_EQ(Hud()->progressBar->label->text(), text) << progress;
    }
}

TEST_F(GameHudTest, EachTierIsAnnouncedOncePerScene) {
    Open(LevelArgs(0, 0));
    TextLabel& text = *Hud()->announcementLabel->messageText;
    Hud()->HandleTierReached(1);
    Engine::RunFrames(2);
    EXPECT_EQ(text.text(), "Higher!");
    // A higher tier replaces the text of the lower one even though that was announced only moments
    // ago.
    Hud()->HandleTierReached(2);
    Engine::RunSeconds(0.5);
    EXPECT_EQ(text.text(), "Sky high!");
    Hud()->HandleTierReached(1);
    Engine::RunSeconds(0.5);
    EXPECT_EQ(text.text(), "Sky high!") << "tier 1 was announced already";
    // The set is what stops a repeat: a tier already in it is skipped, whatever order the tiers
    // arrive in.
    EXPECT_EQ(Hud()->announcedKinds, (std::set<int>{1, 2}));
}

TEST_F(GameHudTest, AWorldThresholdOpensTheWorldAnnouncementCountingUp) {
    Open(LevelArgs(0, 0));
    // The event is raised by hand, so the popup opens without any stars having been collected.
    Director()->playSession->WorldStarsReached.Raise(1);
    ASSERT_TRUE(Engine::RunUntil([&] { return Current<WorldUnlockPopup>(Overlay()->popupNavigator) != nullptr; }, 60));
    auto* popup = Current<WorldUnlockPopup>(Overlay()->popupNavigator);
    const int threshold = GameConfig::Instance()->worldTable.starsToOpen[1];
    EXPECT_EQ(popup->captionLabel->text(), "Canyon");
    // The counter is read as soon as the popup is current, while it still shows the start of its
    // count.
    EXPECT_EQ(popup->counterLabel->text(), "0 / " + std::to_string(threshold));
    Engine::RunSeconds(WorldUnlockPopup::kCountUpSeconds + 0.1);
    EXPECT_EQ(popup->counterLabel->text(), std::to_string(threshold) + " / " + std::to_string(threshold));
    // Past the last world nothing opens.
    Overlay()->popupNavigator->HideCurrent();
    // The first popup has to be gone completely, or the check for an empty navigator would find it
    // instead of one opened for world 99.
    Engine::RunSeconds(1.0);
    Overlay()->ShowWorldUnlock(99);
    Engine::RunSeconds(0.5);
    EXPECT_EQ(Overlay()->popupNavigator->GetCurrentScreen(), nullptr);
}

// A threshold of 0 leaves nothing to count up, so the first text is also the last. The popup is
// shown directly with its own arguments, since no world needs to have this threshold.
TEST_F(GameHudTest, AThresholdOfNothingShowsItsOneTextAndEnds) {
    Open(LevelArgs(0, 0));
    auto args = std::make_shared<ScreenArgs>();
    args->Set<std::string>(ArgKeys::kWorldCaption, "Meadow");
    args->Set<int>(ArgKeys::kWorldThreshold, 0);
    Overlay()->popupNavigator->Show(Overlay()->worldUnlockPopup, args, 0.0f);
    ASSERT_TRUE(Engine::RunUntil([&] { return Current<WorldUnlockPopup>(Overlay()->popupNavigator) != nullptr; }, 60));
    EXPECT_EQ(Current<WorldUnlockPopup>(Overlay()->popupNavigator)->counterLabel->text(), "0 / 0");
}

TEST_F(GameHudTest, TheChallengesPausePopupStopsTimeAndClosingItGivesInputBackAfterItsWait) {
    auto args = std::make_shared<ScreenArgs>();
    ChallengeParams challenge;
    // With challenge parameters among the scene's arguments, the pause popup comes up by itself
    // and no play button is pressed.
    challenge.type = 1;
    challenge.name = "challenge_1";
    args->Set(ArgKeys::kChallengeParams, challenge);
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    ASSERT_TRUE(Engine::RunUntil([&] { return Overlay() && Current<CharacterPausePopup>(Overlay()->popupNavigator); }, 300));
    auto* popup = Current<CharacterPausePopup>(Overlay()->popupNavigator);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(Director()->inputController->acceptingTaps());
    EXPECT_EQ(popup->nameLabel->text(), "Challenge 1: Steady beat");
    EXPECT_EQ(popup->previewParent->childCount(), 1);
    // Frames still run at a time scale of 0, so the popup can be used, but engine time must not
    // move.
    const float before = Time::time();
    Engine::RunFrames(30);
    EXPECT_EQ(Time::time(), before) << "time stands still";

    Click(Child(popup->gameObject(), "Panel/Start"));
    Engine::RunFrames(2);
    // Time and input come back separately: the scale is 1 again at once, while taps stay refused
    // until the resume delay has passed.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Director()->inputController->acceptingTaps());
    Engine::RunSeconds(MainMenuScreen::kResumeInputDelay + 0.1);
    EXPECT_TRUE(Director()->inputController->acceptingTaps());
}

TEST_F(GameHudTest, QuitBeforePlayReachesTheMenuAfterTheClosingAnimationAndDuringPlayFails) {
    // Quitting loads build index 1, so an empty scene is registered there for it to reach.
    SceneManager::Register(1, "Menu", [] {});
    Open(LevelArgs(0, 0));
    bool quitRaised = false;
    Director()->QuitRequested.Add([&] { quitRaised = true; });
    Hud()->Quit();
    // The second call comes while the first quit is still closing, and must not cut the animation
    // short or load the menu early.
    Hud()->Quit();
    EXPECT_TRUE(quitRaised);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, PlayScene::kBuildIndex);
    Engine::RunFrames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, PlayScene::kBuildIndex) << "the closing animation plays first";
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 120));

    // The first half ended in the menu scene, so the play scene is loaded again before the other
    // kind of quit is tried.
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, LevelArgs(0, 0), false);
    ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300));
    Engine::RunSeconds(GameHud::kPlayButtonWait + 0.1);
    Hud()->Play();
    ASSERT_EQ(Director()->State, PlayState::kPlaying);
    // After play has begun, a quit counts as a loss: the state becomes kLost and the results are
    // shown in the same scene instead of the menu.
    Hud()->Quit();
    Engine::RunFrames(2);
    EXPECT_EQ(Director()->State, PlayState::kLost);
    Engine::RunSeconds(2.0);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, PlayScene::kBuildIndex) << "a failed play stays for its results";
    EXPECT_TRUE(Engine::RunUntil([] { return Results() && Results()->gameObject().activeInHierarchy(); }, 120));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

class PlayOverlayTest : public testing::PlayScreensTest {};

// A first run takes the device's language if it is offered, else the region's code if the region
// flag is set, else the default. The choice is stored, and later runs use the stored one.
TEST_F(PlayOverlayTest, TheStoredLanguageWinsOverTheDevicesAfterTheFirstRun) {
    struct Case {
        const char* lang;
        bool region;
        const char* expected;
    };
    // The two fallback codes differ from each other and from the device's languages, so the result
    // tells which branch was taken.
    MainMenuScreen::regionLanguageCode = "ru";
    MainMenuScreen::defaultLanguageCode = "es";
    Ref<ProgressFacade> progress = GameObject::Create("Progress")->AddComponent<ProgressFacade>();
    const char* saved = std::getenv("LANG");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string keep = saved ? saved : "";
    const Case firstRuns[] = {{"de_DE.UTF-8", false, "de"}, {"fr_FR.UTF-8", true, "ru"}, {"fr_FR.UTF-8", false, "es"}};
    for (const Case& c : firstRuns) {
        progress->SetLanguage("");  // never chosen
        setenv("LANG", c.lang, 1);
        // LC_ALL takes precedence over LANG, so both are set to make the result independent of the
        // machine the test runs on.
        setenv("LC_ALL", c.lang, 1);
        PlayAdverts::offline().chinaRegion = c.region;
        MainMenuScreen::ChooseLanguage();
        EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), c.expected) << c.lang << " " << c.region;
        EXPECT_EQ(progress->GetLanguage("none"), c.expected);
    }
    // A later run keeps the stored language whatever the device says.
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The last first run stored es. German was accepted from the device above, so it would win
    // here if the device were still asked.
    MainMenuScreen::ChooseLanguage();
    EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), "es");
    unsetenv("LC_ALL");
    setenv("LANG", keep.c_str(), 1);
    // These codes are static and outlast the test, so they are put back together with the language
    // itself.
    MainMenuScreen::regionLanguageCode = MainMenuScreen::defaultLanguageCode = "en";
    LanguageManager::Instance().ChangeLanguage("en");
}

TEST_F(PlayOverlayTest, TheMenuRootFollowsAtOnceOrAfterItsDelay) {
    Open(LevelArgs(0, 0));
    Ref<GameObject> menu = Overlay()->menuRoot;
    // A delay of 0.01 is short enough to be applied within the call, so the root is active with no
    // frame run.
    Overlay()->SetMenuActive(true, 0.01f);
    EXPECT_TRUE(menu->activeSelf());
    // After 0.2 seconds the 0.3 have not passed and the root is still active; after 0.4 in total
    // it is off.
    Overlay()->SetMenuActive(false, 0.3f);
    Engine::RunSeconds(0.2);
    EXPECT_TRUE(menu->activeSelf());
    Engine::RunSeconds(0.2);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(PlayOverlayTest, TheComparePopupsThirdButtonAnswersTwoAndThenNobody) {
    Open(LevelArgs(0, 0));
    std::vector<int> choices;
    auto args = std::make_shared<ScreenArgs>();
    // The lambda is wrapped so that the argument is stored with the type Choice and not with the
    // lambda's own type.
    args->Set(ArgKeys::kMenuController, ProgressComparePopup::Choice([&](int c) { choices.push_back(c); }));
    args->Set(ArgKeys::kPanelRecordA, std::make_shared<GameData>());
    Overlay()->popupNavigator->Show(Prefabs::Get("play/compare"), args, 0.0f);
    ASSERT_TRUE(Engine::RunUntil([&] { return Current<ProgressComparePopup>(Overlay()->popupNavigator) != nullptr; }, 60));
    // The reference is kept so that the popup can still be called after the navigator has let it
    // go.
    Ref<ProgressComparePopup> popup =
        Ref<ProgressComparePopup>::FromThis(Current<ProgressComparePopup>(Overlay()->popupNavigator));
    EXPECT_EQ(popup->panelA.stars->text(), "0");
    Click(Child(popup->gameObject(), "Panel/Third"));
    EXPECT_EQ(choices, std::vector<int>{2});
    ASSERT_TRUE(Engine::RunUntil([&] { return !Overlay()->popupNavigator->GetCurrentScreen(); }, 120));
    // Called on the hidden popup, this would append a second answer if the callback were still
    // held.
    popup->ChooseFirst();
    EXPECT_EQ(choices, std::vector<int>{2}) << "after the hide the callback reaches nobody";
}

}  // namespace
}  // namespace quorvel
