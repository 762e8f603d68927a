// ServicesRoot: one root, stored before its set-up runs; a root already in the scene adopted as it is;
// the device and off-device set-ups and what they install; the order the services are initialised in.
#include "services/root/services_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/session/session_services.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "model/log/game_log.h"
#include "services/gameservices/game_center_service.h"
#include "services/gameservices/off_device_game_service.h"
#include "services/root/service_keys.h"
#include "tests/services/gameservices/scripted_game_services_plugin.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using ServicesRootTest = testing::EngineTest;

// Starts from a scene with no root, so the first Instance() call has to create one and run its
// set-up. The checks then move from the root's own slots to the static access points other code
// uses, and end with a scene change.
TEST_F(ServicesRootTest, TheFirstCallMakesOneRootThatTheSetupItselfReaches) {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    ASSERT_TRUE(root);
    // The off-device set-up installs through Instance(): it got this root, not a second one.
    EXPECT_EQ(World::Current().FindObjectsOfType<ServicesRoot>().size(), 1u);
    EXPECT_EQ(ServicesRoot::Instance().get(), root.get());
    EXPECT_TRUE(root->isSetUp());

    ASSERT_NE(root->GetGameServices(), nullptr);
    // The cast tells which set-up ran: an OffDeviceGameService here, a GameCenterService in the
    // device test below.
    auto* games = dynamic_cast<OffDeviceGameService*>(root->GetGameServices());
    ASSERT_NE(games, nullptr);
    // Off the device no identifiers are registered, against 3 leaderboards and 47 achievements
    // after the device set-up.
    EXPECT_EQ(games->LeaderboardIdCount(), 0u);
    EXPECT_EQ(games->AchievementIdCount(), 0u);
    EXPECT_NE(dynamic_cast<AnalyticsService*>(root->GetAnalytics()), nullptr);
    EXPECT_NE(dynamic_cast<OffDeviceCloudService*>(root->GetCloudService()), nullptr);
    // The play session and the save side reach the same services.
    EXPECT_EQ(SessionServices::GameServices(), root->GetGameServices());
    EXPECT_EQ(&SessionServices::Analytics(), root->GetAnalytics());
    EXPECT_EQ(CloudDataServiceBase::Current().get(), root->GetCloudService());

    // It survives a scene load.
    SceneManager::Register(90, "Empty", [] {});
    SceneManager::LoadScene(90);
    Engine::RunFrame();
    // The old handle must still be good and Instance() must return the same object; a root lost
    // with its scene and made anew would fail here.
    EXPECT_TRUE(root);
    EXPECT_EQ(ServicesRoot::Instance().get(), root.get());
}

TEST_F(ServicesRootTest, ARootAlreadyInTheSceneIsAdoptedWithoutSetup) {
    // Added by hand before this test has called Instance(), which therefore has to find this root
    // instead of making one.
    Ref<ServicesRoot> placed = GameObject::Create("Placed")->AddComponent<ServicesRoot>();
    EXPECT_EQ(ServicesRoot::Instance().get(), placed.get());
    // Adoption runs no set-up, so the game services slot is still null. A root placed by hand
    // needs its own Setup() call, as the tests below make.
    EXPECT_FALSE(placed->isSetUp());
    EXPECT_EQ(placed->GetGameServices(), nullptr);
}

TEST_F(ServicesRootTest, TheDeviceSetupRegistersEveryKeyByNameWithTheBuildsIdentifiers) {
    // A real build's own identifiers come from its settings file; the rest stay placeholders.
    ASSERT_TRUE(Files::WriteAllText(Files::Combine(Application::persistentDataPath(), ServiceKeys::kFileName),
                                    R"({"achievements": {"AllCharacters": "com.secret.every-character"}})"));
    // Set before the set-up runs, so the log check at the end covers both the set-up and the
    // report at this level.
    DebugSwitches::SetLogLevel(4);
    // The test keeps its own share of the plugin, to read later which requests reached it.
    auto plugin = std::make_shared<testing::ScriptedGameServicesPlugin>();
    // Built by hand so that the device registry can be passed to Setup(); Instance() would have
    // run the off-device set-up.
    Ref<ServicesRoot> root = GameObject::Create("Root")->AddComponent<ServicesRoot>();
    ServiceIdRegistry registry(plugin);
    root->Setup(registry);

    auto* games = dynamic_cast<GameCenterService*>(root->GetGameServices());
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->LeaderboardIdCount(), 3u);
    EXPECT_EQ(games->AchievementIdCount(), 47u);
    // Counts alone would pass with wrong names, so a sample of the keys is looked up by name as
    // well.
    for (const char* key : {"games_played", "daily_total", "level_reached"})
        EXPECT_TRUE(games->HasLeaderboardKey(key)) << key;
    for (const char* key : {"GamesPlayed10", "Splashes1", "Characters30", "Level1", "Level21", "AllCharacters"})
        EXPECT_TRUE(games->HasAchievementKey(key)) << key;
    // The file written above names AllCharacters but not Level1, so one is replaced and the other
    // keeps its placeholder: the file overrides single entries, not the whole table.
    EXPECT_EQ(games->AchievementId("AllCharacters"), "com.secret.every-character");
    EXPECT_EQ(games->AchievementId("Level1"), "placeholder.achievement.Level1");
    EXPECT_NE(dynamic_cast<AnalyticsService*>(root->GetAnalytics()), nullptr);
    EXPECT_NE(dynamic_cast<CloudDocumentService*>(root->GetCloudService()), nullptr);

    // The caller passes the key and the plugin must receive the mapped identifier: "AllCharacters"
    // goes in, com.secret.every-character comes out.
    games->ReportAchievement("AllCharacters", nullptr);
    EXPECT_EQ(plugin->Requests(), std::vector<std::string>{"achievement [com.secret.every-character] 100.000000"});
    for (const LogCapture::Entry& e : log_->entries())
        EXPECT_EQ(e.text.find("com.secret"), std::string::npos) << e.text;
    // The log level is a static switch and the fixture's TearDown makes no reset call of its own,
    // so it is put back here.
    DebugSwitches::ResetForTests();
}

// Services that write down when they are initialised.
std::vector<std::string>& Order() {
    // Shared by the three services and the test, and it lives on between tests, so it has to be
    // cleared before each expected sequence.
    static std::vector<std::string> order;
    return order;
}
// This and the two classes after it replace the initialiser without calling the base one, so being
// initialised does nothing but add a name. For game services that method is Init(), for the other
// two Initialize().
class OrderedGames : public OffDeviceGameService {
  public:
    void Init() override { Order().push_back("game services"); }
};
class OrderedAnalytics : public AnalyticsService {
  public:
    void Initialize() override { Order().push_back("analytics"); }
};
class OrderedCloud : public OffDeviceCloudService {
  public:
    void Initialize() override { Order().push_back("cloud"); }
};
class OrderedSetup : public ServicesSetup {
  public:
    // Set to false, this leaves the root's game services slot empty.
    bool withGames = true;
    void Setup(ServicesRoot& root) override {
        // Installed in another order than they are initialised.
        root.SetCloudService(std::make_shared<OrderedCloud>());
        root.SetAnalytics(std::make_shared<OrderedAnalytics>());
        if (withGames) root.SetGameServices(std::make_shared<OrderedGames>());
    }
};

TEST_F(ServicesRootTest, ServicesAreInitialisedGamesAnalyticsCloudOnceAndEmptySlotsSkipped) {
    Order().clear();
    Ref<ServicesRoot> root = GameObject::Create("Root")->AddComponent<ServicesRoot>();
    OrderedSetup setup;
    // The first call does the work; the repeat and the call without an argument must initialise
    // nothing more. The whole list is compared, so a service initialised again would show as a
    // fourth name.
    root->Setup(setup);
    root->Setup(setup);
    root->Setup();
    EXPECT_EQ(Order(), (std::vector<std::string>{"game services", "analytics", "cloud"}));

    Order().clear();
    // A new root is needed, since the first one is already set up and would not run the set-up
    // again.
    Ref<ServicesRoot> other = GameObject::Create("Other")->AddComponent<ServicesRoot>();
    setup.withGames = false;
    other->Setup(setup);
    // The empty slot is passed over without a call, and the other two keep their order.
    EXPECT_EQ(Order(), (std::vector<std::string>{"analytics", "cloud"}));
}

}  // namespace
}  // namespace quorvel
