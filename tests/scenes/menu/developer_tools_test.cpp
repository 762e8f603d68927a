// The developer tools on the real menu, developer scene and play scene: without the developer flag the
// panels stay hidden, their handlers do nothing and the developer scene builds empty; with it the menu's
// panel acts on the progress, the level picker refuses a path and plays a catalogue level, and the play
// panel's shortcuts reach the director.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/autoplay/play_driver.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/run/run_generator.h"
#include "core/director/game_director.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "scenes/developer/developer_scene.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "tests/support/developer_flag.h"
#include "ui/framework/scene_loader.h"
#include "ui/menu/developer_actions.h"
#include "ui/menu/developer_level_loader.h"
#include "ui/menu/developer_play_panel.h"

namespace quorvel {
namespace {

// Boots the real menu with the developer flag off or on and follows the developer tools through
// the menu, the developer scene and the play scene. Tests that want the tools turn the flag on
// before booting; the first test leaves it off and calls the handlers directly. Scene changes take
// frames, so the tests wait for the expected scene and object before reading anything from them.
// The results are read from the progress, the stored preferences, the log and the director, as
// well as from the labels.
class DeveloperToolsTest : public testing::MenuTest {
  protected:
    // The flag object is destroyed before the base fixture takes the menu down, so it does not
    // outlast the test's own scene.
    void TearDown() override {
        flag_.reset();
        MenuTest::TearDown();
    }
    void TurnOnDeveloperFlag() { flag_ = std::make_unique<testing::DeveloperFlagOn>(); }
    // Returns the first match or an empty reference. Passing true includes inactive objects, which
    // is how the hidden panels are found in the test without the flag.
    template <class T>
    static Ref<T> FindAny() {
        for (const Ref<T>& t : FindObjectsOfType<T>(true)) return t;
        return {};
    }
    // Waits until scene 3 is active with a director in level mode that has left kStarting. It uses
    // EXPECT because a function returning a value cannot use ASSERT, so callers must check the
    // returned reference themselves.
    static Ref<GameDirector> PlayingLevel() {
        EXPECT_TRUE(RunUntil([] {
            Ref<GameDirector> d = GameDirector::Instance();
            return ActiveScene() == 3 && d && d->IsLevelMode() && d->State != PlayState::kStarting;
        })) << "the play scene with its level";
        return GameDirector::Instance();
    }
    // Starts a level by name alone, with -1 for both numbers, and without going through the level
    // picker.
    static void PlayFromCode(const std::string& name) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams(name, -1, -1));
        SceneLoader::LoadScene(3, false, args, false);
        Engine::RunFrame();
    }

    // Empty while the flag is off; holding the object is what keeps the flag on for the rest of a
    // test.
    std::unique_ptr<testing::DeveloperFlagOn> flag_;
};

TEST_F(DeveloperToolsTest, WithoutTheFlagThePanelsStayHiddenTheirHandlersDoNothingAndTheSceneIsEmpty) {
    ASSERT_FALSE(DebugSwitches::IsDeveloperFlag()) << "the shipped assets carry no developer switch";
    BootToHome();
    Ref<DeveloperActions> actions = FindAny<DeveloperActions>();
    ASSERT_TRUE(actions) << "the menu carries the panel";
    EXPECT_FALSE(actions->gameObject().activeInHierarchy());
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    ASSERT_FALSE(progress->IsOnboardingDone());
    // Called directly, since a hidden panel offers no button to click. The handler has to check
    // the flag itself and cannot rely on being hidden.
    actions->MarkOnboardingDone();
    EXPECT_FALSE(progress->IsOnboardingDone()) << "a handler reached by hand still needs the flag";

    // Loads the scene by index, past the menu's own button. The scene does load, but it must build
    // no level loader and must log an error.
    SceneManager::LoadScene(DeveloperScene::kBuildIndex);
    Engine::RunFrames(3);
    EXPECT_FALSE(FindAny<DeveloperLevelLoader>());
    EXPECT_TRUE(log_->Contains(LogType::Error, "without the developer flag"));

    PlayFromCode("w0_l0");
    Ref<GameDirector> director = PlayingLevel();
    ASSERT_TRUE(director);
    Ref<DeveloperPlayPanel> panel = FindAny<DeveloperPlayPanel>();
    ASSERT_TRUE(panel) << "the play scene carries the panel";
    EXPECT_FALSE(panel->gameObject().activeInHierarchy());
    // Taken just before the handlers run, so an unchanged count shows that AddCoins did nothing.
    const int coins = ProgressFacade::Instance()->GetCoins();
    panel->AddCoins();
    panel->ToggleNoFall();
    EXPECT_EQ(ProgressFacade::Instance()->GetCoins(), coins);
    EXPECT_FALSE(director->ballMover->Invulnerable());
}

TEST_F(DeveloperToolsTest, WithTheFlagTheLevelPickerRefusesAPathAndPlaysACatalogueLevel) {
    TurnOnDeveloperFlag();
    BootToHome();
    Ref<DeveloperActions> actions = FindAny<DeveloperActions>();
    ASSERT_TRUE(actions && actions->gameObject().activeInHierarchy());
    Click(*Find(actions->gameObject(), "Onboarding Done"));
    EXPECT_TRUE(ProgressFacade::Instance()->IsOnboardingDone());

    Click(*Find(actions->gameObject(), "Level Picker"));
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == DeveloperScene::kBuildIndex && FindAny<DeveloperLevelLoader>(); }));
    Engine::RunFrames(3);
    Ref<DeveloperLevelLoader> loader = FindAny<DeveloperLevelLoader>();
    const GameObject& canvas = loader->gameObject();
    EXPECT_EQ(loader->levelNameField->text(), DeveloperLevelLoader::kDefaultName);

    // One name climbs out of its folder, one is absolute, and the last would collapse to the valid
    // w0_l0, so a name has to be refused for its form and not for where it leads. Play and Edit
    // must both leave the scene as it is, and the name must not be stored in the preferences.
    for (const char* hostile : {"../../persistent/save", "/etc/passwd", "levels/../w0_l0"}) {
        loader->levelNameField->SetText(hostile);
        Click(*Find(canvas, "Play"));
        Click(*Find(canvas, "Edit"));
        Engine::RunFrames(10);
        EXPECT_EQ(ActiveScene(), DeveloperScene::kBuildIndex) << hostile;
        EXPECT_NE(PlayerPrefs::GetString(DeveloperLevelLoader::kPrefsKey), hostile);
    }
    EXPECT_TRUE(log_->Contains(LogType::Error, "refused the level name"));

    // The button replaces the refused text in the field with a catalogue name, and Play then has
    // to accept it and store it.
    Click(*Find(canvas, "Prefix 1"));
    EXPECT_EQ(loader->levelNameField->text(), "w0_l0");
    Click(*Find(canvas, "Play"));
    Ref<GameDirector> director = PlayingLevel();
    ASSERT_TRUE(director);
    EXPECT_EQ(director->GetLevelParams()->name, "w0_l0");
    EXPECT_EQ(PlayerPrefs::GetString(DeveloperLevelLoader::kPrefsKey), "w0_l0");

    Ref<DeveloperPlayPanel> panel = FindAny<DeveloperPlayPanel>();
    ASSERT_TRUE(panel && panel->gameObject().activeInHierarchy());
    Engine::RunFrames(2);
    // The panel adds one to each number, so a level without numbers, held as -1, shows as 0.
    EXPECT_EQ(panel->infoLabel->text(), std::string("0") + DeveloperPlayPanel::kSeparator + "0")
        << "world and level from 1, of a level played by its name alone";
    const int coins = ProgressFacade::Instance()->GetCoins();
    panel->AddCoins();
    EXPECT_EQ(ProgressFacade::Instance()->GetCoins(), coins + DeveloperPlayPanel::kCoinsAdded);
    // Toggled twice: the label is read while the switch is on, and the second call must bring the
    // ball back to normal.
    panel->ToggleNoFall();
    EXPECT_TRUE(director->ballMover->Invulnerable());
    EXPECT_EQ(panel->switchLabel->text(), LanguageManager::Instance().GetTextValue(DeveloperPlayPanel::kNoFallOnKey));
    panel->ToggleNoFall();
    EXPECT_FALSE(director->ballMover->Invulnerable());

    bool completed = false;
    // The listener is tied to the panel as its owner and writes to a local of this test. No frame
    // runs between CollectAndWin and the check, so the event has to fire within that call.
    director->LevelCompleted.AddOwned(panel.get(), [&] { completed = true; });
    panel->CollectAndWin(0);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(director->GetPlayStats()->scorePickups.empty()) << "nothing collected for a count of 0";
}

TEST_F(DeveloperToolsTest, TheSceneArgumentsNameTheLevelOrEmptyTheField) {
    TurnOnDeveloperFlag();
    BootToHome();
    struct Case {
        // No value stands for an argument of the wrong type, not for a missing one: the key is
        // still set, but to the number 12. The field must then be empty.
        std::optional<std::string> name;
        std::string field;
    };
    for (const Case& c : {Case{"w1_l2", "w1_l2"}, Case{std::nullopt, ""}}) {
        auto args = std::make_shared<ScreenArgs>();
        if (c.name) args->Set<std::string>(ArgKeys::kLevelName, *c.name);
        else args->Set(ArgKeys::kLevelName, 12);  // not a text
        // Loading with arguments leaves the scene pending; the next call activates it.
        SceneLoader::LoadSceneWithArgs(DeveloperScene::kBuildIndex, args);
        SceneLoader::ActivatePendingScene();
        // In the second case the scene being left is the developer scene too, so this condition
        // cannot tell the old one from the new. Ten more frames run before the field is read.
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == DeveloperScene::kBuildIndex && FindAny<DeveloperLevelLoader>(); }));
        Engine::RunFrames(10);
        EXPECT_EQ(FindAny<DeveloperLevelLoader>()->levelNameField->text(), c.field);
    }
}

TEST_F(DeveloperToolsTest, InARunThePanelAndTheChunkLabelNameTheChunkUnderTheBall) {
    TurnOnDeveloperFlag();
    BootToHome();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRunParams, RunParams(42, 1.0f, 1.0f, 1.0f, 60, 10, 2));
    SceneLoader::LoadScene(3, false, args, false);
    Engine::RunFrame();
    ASSERT_TRUE(RunUntil([] {
        Ref<GameDirector> d = GameDirector::Instance();
        return ActiveScene() == 3 && d && d->IsRunMode() && d->State != PlayState::kStarting;
    }));
    Ref<GameDirector> director = GameDirector::Instance();
    Ref<RunChunkLabel> chunkLabel = FindAny<RunChunkLabel>();
    Ref<DeveloperPlayPanel> panel = FindAny<DeveloperPlayPanel>();
    ASSERT_TRUE(chunkLabel && panel && director->runGenerator);
    const std::vector<ChunkUse>& chunks = director->runGenerator->chunkUses;
    // Two chunks are needed: the end column of the first and the name of the second are both read
    // below.
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunkLabel->label->text(), "") << "the start piece is no chunk";

    // The driver plays the run with a tap on every beat, so the ball moves on through the chunks
    // without input from the test.
    Ref<PlayDriver> driver = GameObject::Create("Runner")->AddComponent<PlayDriver>();
    driver->director = director;
    driver->script = TapScript::EveryBeat();
    // The end column is exclusive: a ball whose cell x equals it already counts as being in the
    // next chunk. The limit passed is 60 * 120 = 7200.
    ASSERT_TRUE(RunUntil([&] { return director->ballMover->view->GetCell().x >= chunks[0].endColumn; }, 60 * 120))
        << "the ball leaves the first chunk";
    // One more frame lets both labels catch up with the ball's new cell.
    Engine::RunFrame();
    // The number is the chunk's index counted from 0, so the second chunk shows 1, followed by its
    // name. The play panel shows the name without the index.
    EXPECT_EQ(chunkLabel->label->text(), std::string("1") + RunChunkLabel::kSeparator + chunks[1].name);
    EXPECT_EQ(panel->infoLabel->text(), chunks[1].name);
}

}  // namespace
}  // namespace quorvel
