// The road from the home screen into play, pressed through the event system: the world page and its
// level buttons, the selection, Play, the daily run and a first player's play button.
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "save/manager/save_store.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_input.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/menu/daily_reset_timer.h"
#include "ui/menu/daily_run_screen.h"
#include "ui/menu/world_select_screen.h"

namespace quorvel {
namespace {

// Walks from the home screen into the play scene in each of its three modes, by clicks and once by
// keyboard, and checks which level, run or challenge the director receives. The tests boot the
// menu, prepare the progress facade, press the buttons, then wait for the play scene before
// reading the director's parameters. Progress is shared through the process-wide facade, so what a
// test marks or unlocks there is what the next menu load shows. Two tests go further: one restarts
// the engine from the saved file and returns to the menu after a won level, the other moves the
// focus with arrows alone.
class MenuRoadTest : public testing::MenuTest {
  protected:
    // The home screen of a player who has completed a level, every level open.
    void BootOnboarded() {
        // The first boot is what makes the progress facade available; the menu is then loaded
        // again so that its screens are built from the changed progress.
        BootToHome();
        ProgressFacade::Instance()->MarkOnboardingDone();
        ProgressFacade::Instance()->UnlockAllLevels();
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        // Gives the load a frame to begin. The home screen from the first boot is already active
        // and could satisfy the wait below by itself.
        Engine::RunFrame();
        ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
        Settle();
    }
    // The home screen embeds a world page of its own, so a page with a HomeScreen among its
    // parents is passed over. The result is empty when no separate page exists.
    static Ref<WorldSelectScreen> WorldPage() {
        for (const Ref<WorldSelectScreen>& w : FindObjectsOfType<WorldSelectScreen>(true))
            if (!w->GetComponentInParent<HomeScreen>()) return w;
        return {};
    }
    // The play scene up with its mode record (a load that reloads first delivers it a few frames later).
    static Ref<GameDirector> PlayScene() {
        // An ASSERT cannot be used in a function that returns a value, so a timeout is only
        // recorded here and the director is returned regardless; callers check it themselves.
        EXPECT_TRUE(RunUntil([] {
            Ref<GameDirector> d = GameDirector::Instance();
            return ActiveScene() == 3 && d &&
                   (d->IsLevelMode() || d->IsRunMode() || d->IsChallengeMode());
        })) << "the play scene with its record";
        return GameDirector::Instance();
    }
};

TEST_F(MenuRoadTest, TheWorldPageNumbersItsButtonsSavesTheSelectionAndPlaysIt) {
    BootOnboarded();
    Ref<HomeScreen> home = Home();
    Click(*Find(home->gameObject(), "Bottom/Play"));
    Ref<WorldSelectScreen> page = WorldPage();
    ASSERT_TRUE(page);
    // The page stays busy while its buttons are being built, so being active is not enough for
    // reading the button list.
    ASSERT_TRUE(RunUntil([&] { return page->gameObject().activeInHierarchy() && !page->IsBusy(); }));
    Settle();

    std::vector<Ref<LevelButton>> buttons = page->levelSpawner->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(buttons[i]->numberLabel->text(), std::to_string(i + 1));
        EXPECT_EQ(buttons[i]->transform().localScale(), Vector3(1, 1, 1)) << "grown";
    }
    // Counted before the second world is shown, while the page has built its own buttons only
    // once.
    int sounds = 0;
    for (const AudioSourceCall& c : page->audioSource->calls())
        sounds += c.kind == AudioSourceCall::Kind::PlayOneShot;
    EXPECT_EQ(sounds, 9) << "one appear sound a button; the immediate build's buttons never appear";

    // The second world's page: its numbers go on from the first's.
    page->shownWorld = 1;
    ProgressFacade::Instance()->UnlockWorld(1);
    page->ShowCurrentWorld();
    ASSERT_TRUE(RunUntil([&] { return !page->IsBusy(); }));
    Settle();
    buttons = page->levelSpawner->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    // Nine levels in the first world, then index 4 counted from one: 9 + 4 + 1 = 14.
    EXPECT_EQ(buttons[4]->numberLabel->text(), "14");

    Click(buttons[4]->gameObject());
    // One number holds both indices, the world in the low 32 bits and the level in the high 32.
    // World 1 with level 4 is 4 * 2^32 + 1.
    const std::int64_t last = ProgressFacade::Instance()->GetLastLevel();
    EXPECT_EQ(static_cast<int>(last & 0xffffffff), 1);
    EXPECT_EQ(static_cast<int>(last >> 32), 4);
    EXPECT_TRUE(page->characterMarker->gameObject().activeInHierarchy()) << "the marker stands on the button";

    Click(*Find(page->gameObject(), "Play"));
    // Click has already run one frame by the time this is read, which the tolerance of 0.1 s
    // absorbs.
    const double pressed = Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == 3; }));
    EXPECT_NEAR(Time::timeAsDouble() - pressed, 0.6, 0.1) << "activated after the closing animations";
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(director);
    ASSERT_TRUE(director->GetLevelParams().has_value());
    // Names count worlds and levels from zero, so the button labelled 14 is level 4 of world 1.
    EXPECT_EQ(director->GetLevelParams()->name, "w1_l4");
    EXPECT_EQ(director->GetLevelParams()->world, 1);
    EXPECT_EQ(director->GetLevelParams()->level, 4);
}

TEST_F(MenuRoadTest, TheDailyButtonOpensTheChooserAndADifficultyStartsTodaysRun) {
    // The evening hour matters for the seed checked below: a day number rounded to the nearest day
    // instead of cut down would come out as 738955.
    clock_->Set(LocalDateTime{2024, 3, 10, 18, 30, 0});
    BootToHome();
    Click(*Find(Home()->gameObject(), "Bottom/Daily"));
    Settle();
    Ref<UiRoot> root = Root();
    ScreenBase* chooser = root->mainNavigator->GetCurrentScreen();
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(dynamic_cast<DailyRunScreen*>(chooser), nullptr) << "no difficulty chosen today: the chooser";
    EXPECT_EQ(Find(chooser->gameObject(), "Difficulty2/Reward")->GetComponent<TextLabel>()->text(), "Up to 15 pickups");

    Click(*Find(chooser->gameObject(), "Difficulty2/Choose"));
    // The choice is stored by the click itself, before the play scene is up.
    EXPECT_EQ(ProgressFacade::Instance()->GetDailyMarker(), 2);
    Ref<GameDirector> director = PlayScene();
    ASSERT_TRUE(director);
    ASSERT_TRUE(director->GetRunParams().has_value());
    EXPECT_EQ(director->GetRunParams()->seed, 738954) << "the day number of 10 March 2024";
    EXPECT_EQ(director->GetRunParams()->difficulty, 2);
    EXPECT_EQ(director->GetRunParams()->pickupMaximum, 15);
}

TEST_F(MenuRoadTest, ADifficultyChosenEarlierTodayStartsTheRunWithoutTheChooser) {
    BootToHome();
    // The marker holds the difficulty chosen for the day, and the pinned clock keeps the day the
    // same between this call and the click.
    ProgressFacade::Instance()->SetDailyMarker(3);
    Click(*Find(Home()->gameObject(), "Bottom/Daily"));
    // A chooser opening instead would leave the play scene unloaded, so the wait would time out
    // and fail here.
    ASSERT_TRUE(PlayScene());
    ASSERT_TRUE(GameDirector::Instance()->GetRunParams().has_value());
    EXPECT_EQ(GameDirector::Instance()->GetRunParams()->difficulty, 3);
}

TEST_F(MenuRoadTest, AFirstPlayersPlayButtonStartsTheFirstOnboardingChallenge) {
    // Plain boot without the onboarding mark: that missing mark is what turns Play into the
    // challenge.
    BootToHome();
    ASSERT_FALSE(ProgressFacade::Instance()->IsOnboardingDone());
    Ref<HomeScreen> home = Home();
    EXPECT_FLOAT_EQ(home->progressGroup->alpha(), 0.5f);
    EXPECT_FALSE(home->progressGroup->interactable());
    EXPECT_TRUE(home->worldSelect->levelSpawner->Buttons().empty()) << "no page before the first level";
    Click(*Find(home->gameObject(), "Bottom/Play"));
    ASSERT_TRUE(PlayScene()) << "the loaded challenge is activated";
    ASSERT_TRUE(GameDirector::Instance()->GetChallengeParams().has_value());
    EXPECT_EQ(GameDirector::Instance()->GetChallengeParams()->type, 1);
    EXPECT_EQ(GameDirector::Instance()->GetChallengeParams()->name, "challenge_1");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The whole road pressed through the event system: splash, home, world page, a level, a win by the
// automatic player, and back on the menu the level at 100 % and the next one open, as the save says.
TEST_F(MenuRoadTest, FromTheSplashThroughAWonLevelBackToTheMenu) {
    // A player who has finished the onboarding and played nothing else.
    BootToHome();
    ProgressFacade::Instance()->MarkOnboardingDone();
    // Only what is on disk survives the restart below, so the onboarding mark has to be written
    // before the engine goes down.
    ASSERT_TRUE(SaveStore::Process().Flush());
    Engine::Shutdown();
    // Drops the store held in memory, so that the second boot has to load the file.
    SaveStore::ResetProcess();
    Reboot(1.0 / 60.0);
    // The clock and the scenes are set up again for the rebooted engine, before the splash is
    // loaded.
    WallClock::SetCurrent(clock_);
    MenuScene::Register();
    PlayScene::Register();

    BootToHome();
    Click(*Find(Home()->gameObject(), "Bottom/Play"));
    Ref<WorldSelectScreen> page = WorldPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(RunUntil([&] { return page->gameObject().activeInHierarchy() && !page->IsBusy(); }));
    Settle();
    std::vector<Ref<LevelButton>> buttons = page->levelSpawner->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    // Only the onboarding is marked done here, without unlocking the levels, so the lock on the
    // second one is the real starting state.
    EXPECT_FALSE(buttons[0]->locked());
    EXPECT_TRUE(buttons[1]->locked()) << "the second level opens once the first is won";
    Click(buttons[0]->gameObject());
    Click(*Find(page->gameObject(), "Play"));

    Ref<GameDirector> director = PlayScene();
    ASSERT_TRUE(director && director->IsLevelMode());
    Ref<GameObject> runner = GameObject::Create("Runner");
    Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
    // The driver and the reporter both work on this director, so it is handed to each before any
    // further frame runs.
    driver->director = director;
    driver->script = TapScript::EveryBeat();
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    // The default limit of 600 frames is too short for a level; 60 * 240 frames at 1/60 s each
    // allow four minutes.
    ASSERT_TRUE(RunUntil([&] { return reporter->finished(); }, 60 * 240)) << "the level ends";
    // Finished alone does not tell a win from a loss, and the unlock checked later depends on the
    // win.
    ASSERT_TRUE(reporter->won());
    Engine::RunFrames(30);

    // Back to the menu as the results screen's menu button goes.
    auto back = std::make_shared<ScreenArgs>();
    back->Set(ArgKeys::kMenuLevel, *director->GetLevelParams());
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, back, false);
    Engine::RunFrame();
    ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
    Settle();
    Click(*Find(Home()->gameObject(), "Bottom/Play"));
    // Looked up afresh because the menu was loaded again; the earlier page belonged to the menu
    // left for play.
    page = WorldPage();
    ASSERT_TRUE(RunUntil([&] { return page && page->gameObject().activeInHierarchy() && !page->IsBusy(); }));
    Settle();
    buttons = page->levelSpawner->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(buttons[0]->progressLabel->text(), "100%");
    EXPECT_FALSE(buttons[1]->locked()) << "the next level is open";

    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_TRUE(disk->GetLevelRecord(0, 0).completed);
    EXPECT_FLOAT_EQ(disk->GetLevelRecord(0, 0).progress, 1.0f);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The same road with the keyboard: each page built selects its first level (the home screen's embedded
// one too), arrows move along the levels and down to Play, Enter presses.
TEST_F(MenuRoadTest, TheKeyboardTakesTheRoadIntoALevel) {
    // The keys drive the controller mode; elsewhere a selected button lets go of the focus a frame on.
    PlatformInfo::SetForTests(PlatformInfo::kController);
    // A destructor clears the pinned platform even when an ASSERT returns from the test early.
    struct Unpin {
        ~Unpin() { PlatformInfo::SetForTests(std::nullopt); }
    } unpin;
    // Boots after the platform is pinned, since a page picks its first selected level while it is
    // being built.
    BootOnboarded();
    // Submits to whatever holds the focus, then runs a frame so that the effect is there for the
    // next check.
    auto press = [] {
        UiInput::Submit();
        Engine::RunFrame();
    };
    auto move = [](MoveDirection d) {
        UiInput::Navigate(d);
        Engine::RunFrame();
    };
    EventSystem* events = EventSystem::current();
    ASSERT_NE(events, nullptr);
    const std::vector<Ref<LevelButton>> embedded = Home()->worldSelect->levelSpawner->Buttons();
    ASSERT_EQ(events->currentSelectedGameObject(), embedded.at(0)->gameObjectRef());
    // From index 0, four steps to the right end on index 4.
    for (int i = 0; i < 4; ++i)
        move(MoveDirection::Right);
    ASSERT_EQ(events->currentSelectedGameObject(), embedded.at(4)->gameObjectRef());
    move(MoveDirection::Down);
    ASSERT_EQ(events->currentSelectedGameObject(), Find(Home()->gameObject(), "Bottom/Play"));
    press();
    Ref<WorldSelectScreen> page = WorldPage();
    ASSERT_TRUE(RunUntil([&] { return page->gameObject().activeInHierarchy() && !page->IsBusy(); }));
    Settle();
    std::vector<Ref<LevelButton>> buttons = page->levelSpawner->Buttons();
    // The focus was on the home screen's Play button; building the page moves it to that page's
    // own first button.
    ASSERT_EQ(events->currentSelectedGameObject(), buttons[0]->gameObjectRef()) << "the page's first level";
    for (int i = 0; i < 2; ++i)
        move(MoveDirection::Right);
    ASSERT_EQ(events->currentSelectedGameObject(), buttons[2]->gameObjectRef());
    // Enter makes level 2 the selected level, which is read back from the high half of the saved
    // number.
    press();
    EXPECT_EQ(static_cast<int>(ProgressFacade::Instance()->GetLastLevel() >> 32), 2);
    // Focus and selection are separate: these steps take the focus on to index 4 without Enter, so
    // Play must still start level 2.
    for (int i = 0; i < 2; ++i)
        move(MoveDirection::Right);
    move(MoveDirection::Down);
    ASSERT_EQ(events->currentSelectedGameObject(), Find(page->gameObject(), "Play")) << "down to Play";
    press();
    Ref<GameDirector> director = PlayScene();
    ASSERT_TRUE(director && director->IsLevelMode());
    EXPECT_EQ(director->GetLevelParams()->name, "w0_l2");
}

}  // namespace
}  // namespace quorvel
