// Whole plays of the play scene, opened through the scene loader as the menu opens them: the director's
// start-up, states and events, the results on disk, restarts from a checkpoint, and determinism.
#include "scenes/play/play_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

class PlaySceneTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }

    static ScreenArgsRef LevelArgs(int world, int level) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams,
                  LevelParams("w" + std::to_string(world) + "_l" + std::to_string(level), world, level));
        return args;
    }

    // Opens the play scene and attaches a driver and a reporter, as the headless executable does.
    Ref<PlayReporter> Open(ScreenArgsRef args, TapScript taps) {
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, std::move(args), false);
        Engine::RunFrame();
        Ref<GameObject> runner = GameObject::Create("Runner");
        driver_ = runner->AddComponent<PlayDriver>();
        driver_->director = GameDirector::Instance();
        driver_->script = std::move(taps);
        Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
        reporter->director = GameDirector::Instance();
        return reporter;
    }

    static bool RunToEnd(const Ref<PlayReporter>& reporter, int maxFrames = 60 * 120) {
        return Engine::RunUntil([&] { return reporter->finished(); }, maxFrames);
    }

    // Each play from a fresh install: the same saved progress, so the same pickups count.
    static std::uint64_t PlayHash(PlaySceneTest& test, int world, int level, TapScript taps) {
        Engine::Shutdown();
        SaveStore::ResetProcess();
        test.data_ = std::make_unique<testing::TempFolder>();
        test.Reboot(1.0 / 60.0);
        PlayScene::Register();
        Ref<PlayReporter> reporter = test.Open(LevelArgs(world, level), std::move(taps));
        EXPECT_TRUE(RunToEnd(reporter));
        return reporter->hash();
    }

    Ref<PlayDriver> driver_;
};

TEST_F(PlaySceneTest, ALevelIsPlayedFromTheIntroToAWinThatIsSaved) {
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, LevelArgs(0, 0), false);
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(static_cast<bool>(director));
    EXPECT_TRUE(director->IsLevelMode());
    int loaded = 0;
    director->LevelLoaded.Add([&] { ++loaded; });
    ASSERT_TRUE(Engine::RunUntil([&] { return loaded > 0; }, 20));
    EXPECT_EQ(director->State, PlayState::kIntro);
    EXPECT_FLOAT_EQ(director->IntroTime, Time::time());

    // A tap inside the guard after the intro is ignored; one after it makes the ball ready.
    InputDriver::Tap(Buttons::kTap);
    Engine::RunFrame();
    EXPECT_EQ(director->State, PlayState::kIntro);
    Engine::RunSeconds(0.1);
    InputDriver::Tap(Buttons::kTap);
    Engine::RunFrames(2);
    EXPECT_EQ(director->State, PlayState::kReady);

    Ref<GameObject> runner = GameObject::Create("Runner");
    runner->AddComponent<PlayDriver>()->director = director;
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    Engine::RunFrame();
    int finishedWon = 0;
    director->PlayFinished.Add([&](bool won) { finishedWon += won ? 1 : -100; });
    int completed = 0;
    director->LevelCompleted.Add([&] { ++completed; });
    ASSERT_TRUE(RunToEnd(reporter));
    EXPECT_EQ(director->State, PlayState::kWon);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(finishedWon, 1);

    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    ASSERT_FALSE(facade.IsNull());
    EXPECT_TRUE(facade->IsLevelCompleted(0, 0));
    EXPECT_TRUE(facade->IsLevelUnlocked(0, 1));
    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> onDisk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_TRUE(onDisk->GetLevelRecord(0, 0).completed);
}

TEST_F(PlaySceneTest, NoTapsFailOnTheFirstObstacle) {
    Ref<PlayReporter> reporter = Open(LevelArgs(0, 0), TapScript::None());
    ASSERT_TRUE(RunToEnd(reporter));
    EXPECT_FALSE(reporter->won());
    EXPECT_EQ(GameDirector::Instance()->State, PlayState::kLost);
    EXPECT_NE(std::find(reporter->lines().begin(), reporter->lines().end(), "level failed"),
              reporter->lines().end());
}

TEST_F(PlaySceneTest, TheAutomaticPlayerWinsEveryLevelOfWorldZero) {
    for (int level = 0; level < 9; ++level) {
        Ref<PlayReporter> reporter = Open(LevelArgs(0, level), TapScript::EveryBeat());
        ASSERT_TRUE(RunToEnd(reporter)) << "level " << level;
        EXPECT_TRUE(reporter->won()) << "level " << level << ": " << reporter->lines().back();
    }
}

// The printed play names the cell each move goes to, and counts one move per beat.
TEST_F(PlaySceneTest, EachMoveLineNamesWhereTheBallGoes) {
    Ref<PlayReporter> reporter = Open(LevelArgs(0, 0), TapScript::EveryBeat());
    ASSERT_TRUE(RunToEnd(reporter));
    std::vector<std::pair<int, GridPoint>> moves;  // beat, cell
    for (const std::string& line : reporter->lines()) {
        int beat = 0, x = 0, y = 0;
        char kind[32];
        if (std::sscanf(line.c_str(), "beat %d: %31s to (%d,%d)", &beat, kind, &x, &y) == 4)
            moves.emplace_back(beat, GridPoint(x, y));
    }
    ASSERT_GE(moves.size(), 2u);
    const Ref<BallMover> mover = GameDirector::Instance()->ballMover;
    EXPECT_EQ(moves.back().second, mover->GetLandingCell()) << "the last line names the last landing";
    EXPECT_NE(moves.front().second, moves[1].second) << "each line names a new cell";
    std::set<int> beats;
    for (const auto& [beat, cell] : moves)
        beats.insert(beat);
    EXPECT_EQ(reporter->moves(), static_cast<int>(beats.size()));

    // A late tap moves the ball a second time on its beat: the same move, corrected.
    const int count = reporter->moves();
    mover->Stepped.Raise(StepInfo(MoveKind::Jump, moves.back().first));
    EXPECT_EQ(reporter->moves(), count);
    EXPECT_EQ(reporter->lines().back().rfind(
                  "beat " + std::to_string(moves.back().first) + ": corrected to jump", 0),
              0u)
        << reporter->lines().back();
}

TEST_F(PlaySceneTest, TheSamePlayGivesTheSameMovesAndStatistics) {
    TapScript some = TapScript::OnBeats({1, 2, 3, 5, 6, 8, 9, 10, 11, 13});
    std::uint64_t a = PlayHash(*this, 0, 1, TapScript::EveryBeat());
    std::uint64_t b = PlayHash(*this, 0, 1, TapScript::EveryBeat());
    std::uint64_t c = PlayHash(*this, 0, 1, some);
    std::uint64_t d = PlayHash(*this, 0, 1, some);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, d);
    EXPECT_NE(a, c);
}

// Each of world 0's levels played on every beat from a fresh install, against the hashes recorded for
// it: any build, with any compiler, plays them the same. A change of the game's rules or of these
// levels changes them too; record the new ones then, on purpose.
TEST_F(PlaySceneTest, WorldZeroPlaysAsRecorded) {
    constexpr std::uint64_t kRecorded[] = {
        0xf883aa793aff1e63ull, 0xb00bc1604d45b07eull, 0x198a3a05d7d6aff8ull,
        0x880d3f3f793623abull, 0x47618e59d66f55a1ull, 0x0ba9a48df40cc8fbull,
        0x8bd4c4240535db04ull, 0x0bd139ebc25dd770ull, 0x6f53a0db842de969ull,
    };
    for (int level = 0; level < 9; ++level) {
        const std::uint64_t hash = PlayHash(*this, 0, level, TapScript::EveryBeat());
        EXPECT_EQ(hash, kRecorded[level])
            << "world 0, level " << level << " now plays as 0x" << std::hex << hash;
    }
}

TEST_F(PlaySceneTest, RestartFromACheckpointReusesTheBoardAndPlacesTheBallThere) {
    Ref<PlayReporter> reporter = Open(LevelArgs(0, 4), TapScript::EveryBeat());
    ASSERT_TRUE(RunToEnd(reporter));
    Ref<GameDirector> first = GameDirector::Instance();
    ASSERT_TRUE(first->playSession->HasCheckpoint());
    SessionSnapshot snapshot = *first->playSession->checkpointSnapshot;
    ASSERT_TRUE(snapshot.checkpointCell.has_value());
    Ref<BoardView> oldBoard = first->boardSetup->View();

    first->Restart(true);
    Engine::RunFrames(40);  // the tiles move over, 20 a frame
    ASSERT_TRUE(SceneLoader::ActivatePendingScene());
    Engine::RunFrame();
    Ref<GameDirector> second = GameDirector::Instance();
    ASSERT_TRUE(static_cast<bool>(second));
    ASSERT_NE(second.get(), first.get());
    int boardReady = 0;
    second->BoardReady.Add([&] { ++boardReady; });
    EXPECT_TRUE(second->IsRestart());
    ASSERT_NE(second->GetContinueState(), nullptr);
    Engine::RunUntil([&] { return second->State == PlayState::kIntro; }, 30);
    EXPECT_EQ(boardReady, 0) << "the handed-over board is not built again";
    EXPECT_EQ(second->ballMover->view->GetCell(), *snapshot.checkpointCell);
    EXPECT_EQ(second->GetPlayStats()->lives, 0) << "a continue carries no extra life";
    EXPECT_EQ(second->GetPlayStats()->GetCollectedCount(), snapshot.GetCollectedCount());
    EXPECT_GT(second->boardSetup->View()->ListTiles().size(), 0u);
}

TEST_F(PlaySceneTest, UnloadingThePlaySceneFreesEveryObjectOfIt) {
    Ref<PlayReporter> reporter = Open(LevelArgs(0, 4), TapScript::EveryBeat());
    ASSERT_TRUE(RunToEnd(reporter));
    std::vector<std::weak_ptr<Component>> components;
    std::vector<std::weak_ptr<GameObject>> objects;
    for (const Ref<Component>& c : FindObjectsOfType<Component>(true)) {
        if (c->gameObject().sceneIndex() != PlayScene::kBuildIndex) continue;
        components.push_back(c.shared());
        objects.push_back(c->gameObjectRef().shared());
    }
    ASSERT_GT(components.size(), 100u) << "the board's tiles, the ball, the managers and the rest";

    SceneManager::Register(99, "Empty", [] {});
    SceneManager::LoadScene(99);
    Engine::RunFrame();
    // What stays is what the process keeps by nature: the save manager the first facade found saves
    // through (the facade itself left the scene when it became the process's), and the sound bank that
    // stays current until another one wakes.
    std::multiset<std::string> kept;
    for (const auto& c : components)
        if (std::shared_ptr<Component> alive = c.lock()) kept.insert(alive->gameObject().name());
    EXPECT_EQ(kept, (std::multiset<std::string>{"Save Manager", "Save Manager",
                                                "Sound Bank", "Sound Bank", "Sound Bank Template Source",
                                                "Sound Bank Template Source"}))
        << "each is its object's transform and component";
    // The engine's shutdown lets go of those too.
    Engine::Shutdown();
    for (const auto& c : components)
        EXPECT_TRUE(c.expired());
    for (const auto& o : objects)
        EXPECT_TRUE(o.expired());
}

}  // namespace
}  // namespace quorvel
