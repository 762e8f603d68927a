// Generated runs played through the play scene by the automatic player: a daily-style run to its finish
// with its result saved, and every shipped chunk won on its own inside a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "core/run/chunk_library.h"
#include "core/run/run_generator.h"
#include "engine/core/world.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

class RunPlayTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }
    void TearDown() override {
        RunGenerator::SetInstance({});
        ChunkLibrary::SetInstance({});
        EngineTest::TearDown();
    }

    // Opens the play scene for the run as a menu route would. The scene's builder may not hold a run
    // generator yet; one with the shipped pools is added before the board is built.
    Ref<PlayReporter> Open(const RunParams& params, const std::vector<std::string>* onlyChunk = nullptr) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kRunParams, params);
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
        Engine::RunFrame();
        if (!FindObjectOfType<RunGenerator>()) {
            Ref<GameObject> go = GameObject::Create("Run Generator");
            EXPECT_TRUE(go->AddComponent<ChunkLibrary>()->LoadFromResources());
            go->AddComponent<RunGenerator>();
        }
        if (onlyChunk) {
            Ref<ChunkLibrary> library = ChunkLibrary::Instance();
            library->poolA = *onlyChunk;
            library->poolB.clear();
            library->poolC.clear();
        }
        Ref<GameObject> runner = GameObject::Create("Runner");
        runner->AddComponent<PlayDriver>()->director = GameDirector::Instance();
        Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
        reporter->director = GameDirector::Instance();
        return reporter;
    }

    static bool RunToEnd(const Ref<PlayReporter>& reporter) {
        return Engine::RunUntil([&] { return reporter->finished(); }, 60 * 120);
    }
};

TEST_F(RunPlayTest, ARunIsWonByTappingOnEveryBeatAndItsDailyResultIsSaved) {
    const RunParams params(4242, 1.0f, 1.0f, 1.0f, 60, 3, 2);
    Ref<PlayReporter> reporter = Open(params);
    ASSERT_TRUE(RunToEnd(reporter));
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(director->IsRunMode());
    EXPECT_TRUE(reporter->won()) << reporter->lines().back();
    EXPECT_EQ(director->State, PlayState::kWon);

    // The board is the generated one: the start piece, chunks past the target, the end piece.
    std::shared_ptr<BoardGrid> grid = director->boardSetup->Grid();
    ASSERT_TRUE(grid);
    EXPECT_GE(grid->Width(), 60 + 9);
    EXPECT_EQ(grid->startCell, GridPoint(0, 1));
    ASSERT_TRUE(grid->finishCells.has_value());
    ASSERT_EQ(grid->finishCells->size(), 1u);
    const GridPoint finish = *grid->finishCells->begin();
    EXPECT_EQ(finish, GridPoint(grid->Width() - 1, 1));
    EXPECT_EQ(director->ballMover->view->GetCell(), finish);
    EXPECT_LE(grid->CountPickups(0, grid->Height(), 1), 3);
    EXPECT_FALSE(log_->Contains(LogType::Error, "run could not be generated"));

    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> onDisk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(onDisk.has_value());
    const DailyChallengeRecord& daily = onDisk->GetDailyChallenge();
    EXPECT_EQ(daily.playCount, 1);
    EXPECT_EQ(daily.runRecord.playCount, 1);
    EXPECT_EQ(daily.runRecord.lastScore, ScoreResult(finish.x, finish.y));
    EXPECT_EQ(daily.lastPercent, 100);
    EXPECT_EQ(daily.streakDays, 1);
    // Every kind-1 pickup left on the board was on the way and is filed under the daily run.
    EXPECT_EQ(static_cast<int>(daily.runRecord.collectedPickups.size()),
              grid->CountPickups(0, grid->Height(), 1));
}

TEST_F(RunPlayTest, EveryShippedChunkIsWonInsideARun) {
    ChunkLibrary pools;
    ASSERT_TRUE(pools.LoadFromResources());
    std::vector<std::string> names;
    for (int p = 0; p < 3; ++p) {
        ASSERT_FALSE(pools.Pool(p).empty()) << "pool " << p;
        names.insert(names.end(), pools.Pool(p).begin(), pools.Pool(p).end());
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::string> only = {name};
        // Target 1: the chunk once, between the start and end pieces.
        Ref<PlayReporter> reporter = Open(RunParams(1, 1.0f, 0.0f, 0.0f, 1, 10, 2), &only);
        ASSERT_TRUE(RunToEnd(reporter));
        EXPECT_TRUE(reporter->won()) << reporter->lines().back();
        ASSERT_EQ(RunGenerator::Instance()->chunkUses.size(), 1u);
        EXPECT_EQ(RunGenerator::Instance()->chunkUses[0].name, name);
    }
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace quorvel
