// Scene loads: held asynchronous activation, objects kept across loads, the unload of the old scene.
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Reports its own destruction by adding one to the integer it points at. The pointer may stay
// null, as it does for PlayRoot, and then nothing is counted.
struct Marker : Behaviour {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class SceneTest : public testing::EngineTest {
  protected:
    // Registers both scenes, loads 1 and runs a frame, so the tests start with Menu active and
    // MenuRoot present.
    void SetUp() override {
        EngineTest::SetUp();
        // The builder runs again on a reload of scene 1, so a second MenuRoot reports to the same
        // counter as the first.
        SceneManager::Register(1, "Menu", [this] {
            GameObject::Create("MenuRoot")->AddComponent<Marker>()->destroyed = &menuDestroyed_;
        });
        SceneManager::Register(3, "Play", [] { GameObject::Create("PlayRoot")->AddComponent<Marker>(); });
        SceneManager::LoadScene(1);
        Engine::RunFrame();
    }
    int menuDestroyed_ = 0;
};

TEST_F(SceneTest, AsyncLoadWaitsUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync(3);
    ASSERT_TRUE(op);
    // Has to be cleared before the first frame runs, or the load could finish before the checks
    // below.
    op->allowSceneActivation = false;
    Engine::RunFrames(5);
    EXPECT_FALSE(op->isDone());
    // A held load stops at 0.9, and the old scene stays active with its objects alive.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_TRUE(static_cast<bool>(GameObject::Find("MenuRoot")));
    op->allowSceneActivation = true;
    Engine::RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
    EXPECT_FALSE(static_cast<bool>(GameObject::Find("MenuRoot")));
    EXPECT_TRUE(static_cast<bool>(GameObject::Find("PlayRoot")));
    EXPECT_EQ(menuDestroyed_, 1);
}

TEST_F(SceneTest, DontDestroyOnLoadKeepsTheObjectAndChildrenMovedUnderIt) {
    auto keeper = GameObject::Create("Board");
    DontDestroyOnLoad(*keeper);
    keeper->SetActive(false);
    auto tile = GameObject::Find("MenuRoot");
    tile->transform().SetParent(&keeper->transform());
    SceneManager::LoadScene(3);
    Engine::RunFrame();
    EXPECT_TRUE(static_cast<bool>(keeper));
    EXPECT_TRUE(static_cast<bool>(tile)) << "moved under the kept object, it survives with it";
    // The handles alone would not show that OnDestroy never ran; the zero count does.
    EXPECT_EQ(menuDestroyed_, 0);
    EXPECT_EQ(keeper->transform().childCount(), 1);
}

TEST_F(SceneTest, LoadingTheSameSceneAgainReplacesItsObjects) {
    // This handle is kept across the reload on purpose: it must turn false once its object is
    // destroyed, even though a new object has the same name.
    Ref<GameObject> first = GameObject::Find("MenuRoot");
    SceneManager::LoadScene(1);
    Engine::RunFrame();
    Ref<GameObject> second = GameObject::Find("MenuRoot");
    EXPECT_FALSE(static_cast<bool>(first));
    EXPECT_TRUE(static_cast<bool>(second));
    EXPECT_NE(first.get(), second.get());
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndNothingChanges) {
    // The asynchronous call reports failure by returning null, so callers must test the result
    // before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync(42), nullptr);
    SceneManager::LoadScene(42);
    Engine::RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_TRUE(log_->Contains(LogType::Error, "42"));
}

}  // namespace
}  // namespace quorvel
