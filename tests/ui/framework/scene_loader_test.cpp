// Scene loads through the loader: arguments reach every active object once the scene is up.
#include "ui/framework/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/ui/text_label.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Counts the scene loads and the argument tables that arrive through the loader. Each Receiver
// listens for the loader's message, counts it and keeps the level name, while a static counter
// shows how many receivers have woken in all. The fixture registers a bare menu scene and a play
// scene with a Receiver on its "Director", and starts every test in the menu. Tests then ask the
// loader for a scene, run frames, and look at the Director or at a Receiver on a persistent
// object.
struct Receiver : Behaviour {
    // Shared by all receivers, so it also counts copies that a later load has destroyed. The
    // fixture sets it to 0 for each test.
    static inline int awakes = 0;
    int received = 0;
    std::string level;
    Receiver() {
        OnMessage<ScreenArgsRef>(SceneLoader::kReceiverName, [this](const ScreenArgsRef& args) {
            ++received;
            // Get gives null when the key is absent; the message is still counted and `level`
            // keeps its old text.
            if (const std::string* name = args->Get<std::string>(ArgKeys::kLevelName)) level = *name;
        });
    }
    void Awake() override { ++awakes; }
};

class SceneLoaderTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Receiver::awakes = 0;
        SceneManager::Register(1, "Menu", [] { GameObject::Create("MenuRoot"); });
        // Runs again on each load of scene 3, so every load makes a new Director and a new awake.
        SceneManager::Register(3, "Play", [] {
            GameObject::Create("Director")->AddComponent<Receiver>();
            auto label = GameObject::Create("Caption")->AddComponent<TextLabel>();
        });
        SceneManager::LoadScene(1);
        Engine::RunFrame();
    }
    static ScreenArgsRef Args(const std::string& level) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set<std::string>(ArgKeys::kLevelName, level);
        return args;
    }
    static Ref<Receiver> Director() {
        // Gives an empty reference while no play scene is up, which is how tests see that a load
        // has not been activated yet.
        Ref<GameObject> go = GameObject::Find("Director");
        return go ? go->GetComponent<Receiver>() : Ref<Receiver>();
    }
};

TEST_F(SceneLoaderTest, SynchronousLoadDeliversToEveryActiveObjectIncludingPersistentOnes) {
    auto keeper = GameObject::Create("Keeper");
    // The keeper survives the scene change, so it shows that delivery is not limited to objects of
    // the new scene.
    DontDestroyOnLoad(*keeper);
    auto kept = keeper->AddComponent<Receiver>();
    SceneLoader::LoadScene(3, false, Args("w0_l1"), false);
    Engine::RunFrame();
    ASSERT_TRUE(static_cast<bool>(Director()));
    EXPECT_EQ(Director()->received, 1);
    EXPECT_EQ(Director()->level, "w0_l1");
    EXPECT_EQ(kept->received, 1);
    Engine::RunFrame();
    EXPECT_FALSE(static_cast<bool>(GameObject::Find("SceneLoader_3"))) << "the carrier removes itself";
}

// The load stays pending through four frames, with no Director made, until it is activated. The
// second activation returns false because the first used up the pending load.
TEST_F(SceneLoaderTest, AsynchronousLoadWaitsForActivation) {
    SceneLoader::LoadScene(3, false, Args("w0_l2"), true);
    Engine::RunFrames(4);
    EXPECT_FALSE(static_cast<bool>(Director()));
    EXPECT_TRUE(SceneLoader::ActivatePendingScene());
    EXPECT_FALSE(SceneLoader::ActivatePendingScene());
    Engine::RunFrame();
    ASSERT_TRUE(static_cast<bool>(Director()));
    EXPECT_EQ(Director()->level, "w0_l2");
}

TEST_F(SceneLoaderTest, ReloadFirstShowsTheCaptionThenOnlyTheSecondCopyGetsTheArguments) {
    SceneLoader::LoadScene(3, true, Args("w0_l3"), false);
    Engine::RunFrame();
    // Kept in memory past the reload, to show it never received the arguments.
    Strong<Receiver> first = Director();
    ASSERT_TRUE(static_cast<bool>(first));
    EXPECT_EQ(first->received, 0);
    Ref<TextLabel> caption = GameObject::Find("Caption")->GetComponent<TextLabel>();
    EXPECT_EQ(caption->text(), SceneLoader::kLoadingCaption);
    // Frames for the second load. The name then finds the new copy, which is why the two pointers
    // are compared.
    Engine::RunFrames(3);
    Ref<Receiver> second = Director();
    ASSERT_TRUE(static_cast<bool>(second));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->received, 0);
    EXPECT_EQ(second->received, 1);
    // The fixture starts in the menu, so both awakes belong to this reload: one for the copy with
    // the caption, one for the copy that got the arguments.
    EXPECT_EQ(Receiver::awakes, 2) << "the scene was loaded twice";
}

TEST_F(SceneLoaderTest, ANewerLoadReplacesThePendingOneAndOnlyItsTableArrives) {
    const struct {
        const char* name;
        bool secondAsync;
    } cases[] = {{"then synchronous", false}, {"then asynchronous", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the menu before each case, so that no Director of the previous case is found;
        // only then is the awake count cleared.
        SceneManager::LoadScene(1);
        Engine::RunFrame();
        Receiver::awakes = 0;
        SceneLoader::LoadScene(3, false, Args("old"), true);
        Engine::RunFrame();
        // Asked for while the "old" load is still waiting for activation. One awake and one
        // message at the end prove that the old load neither built its scene nor delivered.
        SceneLoader::LoadScene(3, false, Args("new"), c.secondAsync);
        // A synchronous load needs no activation; for the asynchronous one the call must find the
        // newer load.
        if (c.secondAsync) EXPECT_TRUE(SceneLoader::ActivatePendingScene());
        Engine::RunFrames(3);
        ASSERT_TRUE(static_cast<bool>(Director()));
        EXPECT_EQ(Director()->received, 1) << "one table, the newer one";
        EXPECT_EQ(Director()->level, "new");
        EXPECT_EQ(Receiver::awakes, 1) << "the replaced load never built its scene";
        EXPECT_FALSE(SceneLoader::ActivatePendingScene());
        EXPECT_EQ(World::Current().FindObjectsOfType<SceneLoader>(true).size(), 0u) << "no carrier left";
    }
}

TEST_F(SceneLoaderTest, ACarrierHearsOnlyItsOwnLoad) {
    auto keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(*keeper);
    auto kept = keeper->AddComponent<Receiver>();
    // Another load, asked for first, finishes while the carrier waits for its own.
    SceneManager::LoadScene(3);
    // The carrier waits for scene 1 while scene 3 finishes. If it took any finished load for its
    // own, the Director and the keeper would each have received the "menu" table.
    SceneLoader::LoadScene(1, false, Args("menu"), true);
    Engine::RunFrame();
    ASSERT_TRUE(static_cast<bool>(Director()));
    EXPECT_EQ(Director()->received, 0) << "the menu's table is not the play scene's";
    EXPECT_EQ(kept->received, 0);
    EXPECT_TRUE(SceneLoader::ActivatePendingScene());
    Engine::RunFrames(2);
    EXPECT_EQ(kept->received, 1);
    EXPECT_EQ(kept->level, "menu");
}

// For a value of the wrong type Get throws and TryGet gives null. For a key that was never set Get
// gives null as well and does not throw.
TEST_F(SceneLoaderTest, NothingPendingActivatesNothingAndWrongTypesAreInvalidCasts) {
    EXPECT_FALSE(SceneLoader::ActivatePendingScene());
    ScreenArgs args;
    args.Set<int>(ArgKeys::kLevelParams, 4);
    EXPECT_THROW(args.Get<std::string>(ArgKeys::kLevelParams), InvalidCastError);
    EXPECT_EQ(args.TryGet<std::string>(ArgKeys::kLevelParams), nullptr);
    EXPECT_EQ(args.Get<std::string>(ArgKeys::kStartCell), nullptr);
}

}  // namespace
}  // namespace quorvel
