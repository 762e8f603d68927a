// Progress made by one process is what the next process of the game reads.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class TwoProcessTest : public testing::EngineTest {
  protected:
    // The menu scene's managers: configuration, catalogue, save manager and the facade bound to it.
    Ref<ProgressFacade> StartScene() {
        World::Current().BeginBatch();
        GameObject::Create("Config")->AddComponent<GameConfig>()->LoadFromResources("config/game_config");
        GameObject::Create("Catalog")->AddComponent<ContentCatalog>()->LoadFromResources(
            "catalog/content_catalog");
        Ref<SaveManager> save = GameObject::Create("Save")->AddComponent<SaveManager>();
        Ref<ProgressFacade> facade = GameObject::Create("Progress")->AddComponent<ProgressFacade>();
        World::Current().EndBatch();
        facade->SetSaveManager(save);
        return facade;
    }
};

TEST_F(TwoProcessTest, CoinsAndAWinOfOneRunAreThereInTheNext) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Ref<ProgressFacade> facade = StartScene();
        facade->AddCoins(35);
        RunStats stats;
        stats.progress = 1.0f;
        stats.collectedCount = 9;
        facade->RecordLevelResult(0, 0, stats, true);
        Engine::Shutdown();  // the process ends: the writer's last pass
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SaveStore::ResetProcess();
    Ref<ProgressFacade> facade = StartScene();
    EXPECT_EQ(facade->GetCoins(), 35);
    EXPECT_TRUE(facade->IsLevelCompleted(0, 0));
    EXPECT_TRUE(facade->IsLevelUnlocked(0, 1));
    EXPECT_FALSE(facade->IsLevelUnlocked(0, 2));
}

}  // namespace
}  // namespace quorvel
