// The director's own rules, without a whole play: the next level (and past the last one), the last-played
// marker, the music choice's cooldown, quitting, editing, clearing the lives, the half resolution of one
// device generation and the start-up that ends at a missing scene reference.
#include "core/director/game_director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/session/play_session.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/scene/scene_manager.h"
#include "model/analytics/analytics_events.h"
#include "model/beat/beat_clock.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Two worlds of two and three levels (three per world configured), five challenge stages. The director
// is never started: the tests call its operations and raise nothing else.
class GameDirectorTest : public testing::EngineTest {
  protected:
    // The scenes get empty builders under the indices the tests look for, so a load can be asked
    // for without building anything. The configured three levels per world deliberately differ
    // from the two levels of the first catalogue world, which lets a test tell the two counts
    // apart.
    void SetUp() override {
        EngineTest::SetUp();
        for (int scene : {1, 3, 5, 6})
            SceneManager::Register(scene, "Scene " + std::to_string(scene), [] {});
        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<GameConfig> config = managers->AddComponent<GameConfig>();
        config->levelsPerWorld = 3;
        config->challengeSettings.stageCount = 5;
        config->worldTable.starsToOpen = {0, 0};
        catalog_ = managers->AddComponent<ContentCatalog>();
        catalog_->worlds = {{"first", {"a0", "a1"}}, {"second", {"b0", "b1", "b2"}}};
        catalog_->Build();
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        facade_->SetSaveManager(save);
        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        // Switched off before a frame runs, so the start-up routine stays out of the way. The
        // operations still work when called directly, and the start-up test enables the director
        // again.
        director_->SetEnabled(false);
        director_->catalog = catalog_;
        director_->progress = facade_;
        director_->playSession = GameObject::Create("Session")->AddComponent<PlaySession>();
        director_->QuitRequested.Add([this] { ++quits_; });
        AnalyticsPlugin::ClearRecorded();
    }

    // Puts the director in level mode through the same arguments a scene load would carry. The
    // fixed name "level" comes back in the editing test, where the editor must receive it.
    void Level(int world, int level) {
        ScreenArgs args;
        args.Set(ArgKeys::kLevelParams, LevelParams("level", world, level));
        director_->ApplySceneParameters(args);
    }
    void Challenge(int type) {
        ScreenArgs args;
        ChallengeParams params;
        params.type = type;
        args.Set(ArgKeys::kChallengeParams, params);
        director_->ApplySceneParameters(args);
    }
    // The numbers only serve to build valid run parameters; no test here reads them back.
    void Run() {
        ScreenArgs args;
        args.Set(ArgKeys::kRunParams, RunParams(1, 1.0f, 1.0f, 1.0f, 10, 3, 1));
        director_->ApplySceneParameters(args);
    }

    // The scene the last asynchronous load asked for and what it carries (none: no load asked).
    static int PendingScene() {
        Ref<SceneLoader> loader = SceneLoader::pendingLoader();
        return loader ? loader->sceneIndex : -1;
    }
    // Dereferences the pending loader without a check, so a test must first assert that
    // PendingScene() is not -1.
    static const ScreenArgs& PendingArgs() { return *SceneLoader::pendingLoader()->sceneArgs; }
    // Destroys the carrier at once because no frame runs between the cases of a table. A carrier
    // left over would make PendingScene() report the previous case's load.
    static void ForgetPending() {
        if (Ref<SceneLoader> loader = SceneLoader::pendingLoader()) DestroyImmediate(loader->gameObjectRef());
    }
    // The carrier of a load of this scene, pending or let go.
    static Ref<SceneLoader> Carrier(int scene) {
        // Searches by object name instead of asking for the pending loader, so it also finds a
        // load that was activated immediately.
        Ref<GameObject> object = GameObject::Find(SceneLoader::kCarrierPrefix + std::to_string(scene));
        return object ? object->GetComponent<SceneLoader>() : Ref<SceneLoader>();
    }

    Ref<ContentCatalog> catalog_;
    Ref<ProgressFacade> facade_;
    Ref<GameDirector> director_;
    int quits_ = 0;
};

// The rows run in order on the same saved records. The first completes level 0 of world 0, and the
// second sets that same record back to half, which must lock level 1 again.
TEST_F(GameDirectorTest, PlayNextOpensTheNextUnlockedLevelOfTheCatalogue) {
    const struct {
        int world, level;
        bool completed;  // the current level is won, which unlocks the next
        int scene;       // -1: nothing happens
        int nextWorld, nextLevel;
        const char* name;
    } cases[] = {
        {0, 0, true, 3, 0, 1, "a1"},
        {0, 0, false, -1, 0, 0, ""},  // the next level is locked
        {0, 1, true, 3, 1, 0, "b0"},  // past the catalogue's two levels of world 0, not the configured three
    };
    for (const auto& c : cases) {
        ForgetPending();
        Level(c.world, c.level);
        // Overwrites the progress an earlier row left: the second row turns the first row's 1.0
        // into 0.5.
        facade_->GetLevelRecord(c.world, c.level).progress = c.completed ? 1.0f : 0.5f;
        // Level 0 of a world opens once the last configured level before it is all done.
        if (c.nextLevel == 0 && c.completed) facade_->GetLevelRecord(c.world, 2).bestProgress = 1.0f;
        director_->PlayNext();
        // Has to be an ASSERT, since the lines below read the arguments of a load that must exist.
        ASSERT_EQ(PendingScene(), c.scene) << c.world << "," << c.level;
        if (c.scene < 0) continue;
        const LevelParams* next = PendingArgs().Get<LevelParams>(ArgKeys::kLevelParams);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->name, c.name);
        EXPECT_EQ(next->world, c.nextWorld);
        EXPECT_EQ(next->level, c.nextLevel);
    }
    EXPECT_EQ(quits_, 0);
}

// World 1 has levels 0 to 2 in the catalogue, so nothing follows (1, 2). World -1 stands for a
// level opened by name, which has no place in the catalogue and so no successor either.
TEST_F(GameDirectorTest, PastTheLastLevelPlayNextGoesToTheMenuWithoutAQuit) {
    for (const auto& [world, level] : {std::pair{1, 2}, std::pair{-1, 4}}) {  // the last, one by name
        ForgetPending();
        Level(world, level);
        director_->PlayNext();
        ASSERT_EQ(PendingScene(), 1) << world << "," << level;
        // The menu level travels here as an optional, whereas the way out of the last challenge
        // stores plain LevelParams under the same key. Each reader has to ask for the type that
        // was stored.
        const std::optional<LevelParams>* at =
            PendingArgs().Get<std::optional<LevelParams>>(ArgKeys::kMenuLevel);
        ASSERT_TRUE(at && *at);
        EXPECT_EQ((*at)->world, world);
    }
    EXPECT_EQ(quits_, 0);
    EXPECT_FALSE(AnalyticsPlugin::WasLogged("level_quit")) << "going on to the menu is not quitting";
}

// With five stages configured, stage 2 leads to stage 3 in the play scene, while stage 5 is the
// last and leads to the menu at world 0, level 0. In a run there is no next level, so no load is
// asked for.
TEST_F(GameDirectorTest, PlayNextGoesThroughTheChallengesToTheMenuAndNotAtAllInARun) {
    Challenge(2);
    director_->PlayNext();
    ASSERT_EQ(PendingScene(), 3);
    const ChallengeParams* next = PendingArgs().Get<ChallengeParams>(ArgKeys::kChallengeParams);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type, 3);
    EXPECT_EQ(next->name, ChallengeLevelName(3));

    ForgetPending();
    Challenge(5);
    director_->PlayNext();
    ASSERT_EQ(PendingScene(), 1);
    const LevelParams* menu = PendingArgs().Get<LevelParams>(ArgKeys::kMenuLevel);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->world, 0);
    EXPECT_EQ(menu->level, 0);

    ForgetPending();
    Run();
    director_->PlayNext();
    EXPECT_EQ(PendingScene(), -1);
}

// The marker only moves to a level that exists and has no progress yet. From (0, 2) it goes to (1,
// 0) when that record is at 0, but stays at (0, 2) when the record is at 0.5.
TEST_F(GameDirectorTest, CompletingALevelMovesTheLastPlayedMarkerOnUnlessThereIsNothingNew) {
    const struct {
        int world, level;
        float nextProgress;  // the best progress already on the next level
        int markerWorld, markerLevel;
    } cases[] = {
        {0, 0, 0.0f, 0, 1},
        {0, 2, 0.0f, 1, 0},  // the last level of a world: level 0 of the next
        {0, 2, 0.5f, 0, 2},  // the next has progress: the marker stays
        {1, 2, 0.0f, 1, 2},  // the last level of the last world: it stays
    };
    int completed = 0;
    director_->LevelCompleted.Add([&] { ++completed; });
    for (const auto& c : cases) {
        facade_->SetLastLevel(c.world, c.level);  // as the start-up leaves it
        // Level 2 is the last of the three configured levels, so the successor is level 0 of the
        // next world. For (1, 2) this gives (2, 0), which lies past the last world, and the marker
        // must stay despite the empty record.
        const int nextWorld = c.level == 2 ? c.world + 1 : c.world;
        const int nextLevel = c.level == 2 ? 0 : c.level + 1;
        facade_->GetLevelRecord(nextWorld, nextLevel).bestProgress = c.nextProgress;
        Level(c.world, c.level);
        // The counter runs on across the rows, so each row checks for exactly one more event.
        const int before = completed;
        director_->CompleteLevel();
        EXPECT_EQ(completed, before + 1);
        EXPECT_EQ(director_->State, PlayState::kWon);
        EXPECT_EQ(facade_->GetLastLevel(), LevelKey(c.markerWorld, c.markerLevel).Pack())
            << c.world << "," << c.level << " with " << c.nextProgress;
    }
}

// Opening the overlay moves the state from intro to ready, and a second opening is refused without
// raising the event again. After the choice, StartPlay has no effect at 0.7 s and works at 0.9 s,
// on either side of the 0.8 s cooldown.
TEST_F(GameDirectorTest, AMusicChoiceHoldsPlayBackForItsCooldown) {
    director_->beatClock = GameObject::Create("Clock")->AddComponent<BeatClock>();
    director_->State = PlayState::kIntro;
    int opened = 0, selected = 0;
    director_->MusicSelectOpened.Add([&] { ++opened; });
    director_->MusicSelected.Add([&](int id) { selected = id; });
    director_->SelectMusic(22);
    EXPECT_EQ(selected, 0) << "no choice without the overlay open";
    EXPECT_TRUE(director_->OpenMusicSelect());
    EXPECT_FALSE(director_->OpenMusicSelect());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(director_->State, PlayState::kReady);
    director_->SelectMusic(22);
    EXPECT_EQ(selected, 22);
    EXPECT_EQ(facade_->saveManager()->GetData().GetMusicChoice().musicId, 22);
    Engine::RunSeconds(0.7);
    director_->StartPlay();
    EXPECT_EQ(director_->State, PlayState::kReady) << "inside the 0.8 s after the choice";
    Engine::RunSeconds(0.2);
    director_->StartPlay();
    EXPECT_EQ(director_->State, PlayState::kPlaying);
}

// The quit is raised and the menu loaded in every mode, even without one; only the analytics event
// depends on the mode. A level reports its running number, a challenge its stage, and a run the
// name of its parameter key.
TEST_F(GameDirectorTest, QuittingRaisesTheQuitAndReportsTheLevelOfTheMode) {
    const struct {
        const char* what;
        std::function<void()> mode;
        const char* level;  // the quit event's parameter; none: no event
    } cases[] = {
        {"level", [this] { Level(1, 1); }, "5"},  // 1 + 1 × 3 + 1
        {"run", [this] { Run(); }, ArgKeys::kRunParams},
        {"challenge", [this] { Challenge(4); }, "4"},
        {"no mode", [this] { director_->ApplySceneParameters(ScreenArgs()); }, nullptr},
    };
    for (const auto& c : cases) {
        ForgetPending();
        // Cleared for each row, because the check below expects exactly one recorded call.
        AnalyticsPlugin::ClearRecorded();
        c.mode();
        const int before = quits_;
        director_->QuitToMenu(1);
        EXPECT_EQ(quits_, before + 1) << c.what;
        ASSERT_EQ(PendingScene(), 1) << c.what;
        const bool* alternate = PendingArgs().Get<bool>(ArgKeys::kOpenAlternateScreen);
        ASSERT_NE(alternate, nullptr);
        EXPECT_TRUE(*alternate);
        const std::vector<AnalyticsPlugin::Call> calls = AnalyticsPlugin::Recorded();
        if (!c.level) {
            EXPECT_FALSE(AnalyticsPlugin::WasLogged("level_quit")) << c.what;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].name, "level_quit");
        EXPECT_EQ(calls[0].parameters.at("level"), c.level) << c.what;
    }
}

// A level opens scene 5 with its name and the edit flag, and a run opens scene 6. The quit is
// raised each time, also in the last call, where there is no mode and nothing opens.
TEST_F(GameDirectorTest, EditingOpensTheEditorForALevelAndTheRunSettingsForARun) {
    Level(0, 2);
    director_->EditLevel();
    EXPECT_EQ(quits_, 1);
    Ref<SceneLoader> editor = Carrier(5);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->pendingLoad->allowSceneActivation) << "activated at once";
    EXPECT_EQ(*editor->sceneArgs->Get<std::string>(ArgKeys::kLevelName), "level");
    EXPECT_TRUE(*editor->sceneArgs->Get<bool>(ArgKeys::kEditMode));

    Run();
    director_->EditLevel();
    EXPECT_EQ(quits_, 2);
    Ref<SceneLoader> settings = Carrier(6);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->pendingLoad->allowSceneActivation);

    director_->ApplySceneParameters(ScreenArgs());
    // Both carriers must go before the last call, or the search by name would find them again and
    // the final check would fail.
    DestroyImmediate(editor->gameObjectRef());
    DestroyImmediate(settings->gameObjectRef());
    director_->EditLevel();
    EXPECT_EQ(quits_, 3);
    EXPECT_FALSE(Carrier(5) || Carrier(6)) << "without a mode nothing opens";
}

TEST_F(GameDirectorTest, ClearingTheLivesRaisesOnlyWhenThereWereAny) {
    int changed = 0;
    director_->LivesChanged.Add([&] { ++changed; });
    // A reference to the director's own stats, so the lives set here are what ClearLives sees, and
    // its reset to 0 can be read back through it.
    PlayStats& stats = *director_->GetPlayStats();
    stats.lives = 2;
    director_->ClearLives();
    EXPECT_EQ(stats.lives, 0);
    EXPECT_EQ(changed, 1);
    director_->ClearLives();
    EXPECT_EQ(changed, 1);
}

// The halving must start from the size captured first and not from the current window. With a
// captured width of 1000 the window is set to 1300, and the chosen generation must end at 500, not
// 650.
TEST_F(GameDirectorTest, OnlyOneDeviceGenerationHalvesTheSizeCapturedAtFirstUse) {
    const std::array<int, 2> captured = GameDirector::ScreenSize();
    for (int generation : {11, 12, 13}) {
        InputDriver::SetScreenSize(captured[0] + 300, captured[1] + 200);  // the window changed since
        // The generation has to be set before the component is added: the resolution is already
        // changed by the time the checks run, with no frame in between.
        Application::SetDeviceGeneration(generation);
        GameObject::Create("Director " + std::to_string(generation))
            ->AddComponent<GameDirector>()
            ->SetEnabled(false);
        if (generation == GameDirector::kHalfResolutionGeneration) {
            EXPECT_EQ(Screen::width(), captured[0] / 2);
            EXPECT_EQ(Screen::height(), captured[1] / 2);
            EXPECT_TRUE(Screen::fullScreen());
        } else {
            EXPECT_EQ(Screen::width(), captured[0] + 300) << generation;
        }
    }
    // The generation is static state and would otherwise carry over into later tests.
    Application::SetDeviceGeneration(0);
}

TEST_F(GameDirectorTest, AMissingSceneReferenceEndsTheStartUpAtItsStep) {
    // A scene without its board set-up: the tempo is set, then the start-up stops with an error.
    director_->beatClock = GameObject::Create("Clock")->AddComponent<BeatClock>();
    int loaded = 0;
    director_->LevelLoaded.Add([&] { ++loaded; });
    // Starts the routine that SetUp held back. The fixture never assigns a board set-up, so this
    // is the reference found missing.
    director_->SetEnabled(true);
    Engine::RunFrames(10);
    // The tempo shows that the steps before the missing reference did run. The state left at
    // starting and the absent loaded event show that none of the later ones finished the start-up.
    EXPECT_FLOAT_EQ(director_->beatClock->GetTempo().beatsPerMinute, 177.0f);
    EXPECT_TRUE(log_->Contains(LogType::Error, "board set-up"));
    EXPECT_EQ(director_->State, PlayState::kStarting);
    EXPECT_EQ(loaded, 0);
}

}  // namespace
}  // namespace quorvel
