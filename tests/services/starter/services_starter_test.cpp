// ServicesStarter on the fixed-step clock: the sign-in in its second frame, the analytics session once,
// the ad texts and the install's id, the rewarded request five seconds on; nothing of the ads in
// controller mode; no key in the log.
#include "services/starter/services_starter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/player_prefs.h"
#include "engine/object/game_object.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "platform/analytics/analytics_plugin.h"
#include "services/ads/advert_manager.h"
#include "services/root/service_keys.h"
#include "services/root/services_root.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_game_services.h"

namespace quorvel {
namespace {

class ServicesStarterTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DebugSwitches::SetLogLevel(4);
        AnalyticsEvents::ResetSessionForTests();
        games_ = std::make_shared<testing::RecordingGameServices>();
        ServicesRoot::Instance()->SetGameServices(games_);
    }
    void TearDown() override {
        AdvertManager::AppKey.clear();
        AdvertManager::RewardedPlacement.clear();
        AdvertManager::AdsUserId.clear();
        PlatformInfo::SetForTests(std::nullopt);
        AnalyticsEvents::ResetSessionForTests();
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
    }

    static int SessionStarts() {
        int n = 0;
        for (const AnalyticsPlugin::Call& call : AnalyticsPlugin::Recorded())
            n += call.kind == AnalyticsPlugin::CallKind::StartSession;
        return n;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::RunFrame();
    }
    // The manager asks for a rewarded video and, none being there, logs that it was not ready.
    static bool RewardedAskedFor() { return AnalyticsPlugin::WasLogged(AdvertManager::kRewardedNotReadyEvent); }

    std::shared_ptr<testing::RecordingGameServices> games_;
};

TEST_F(ServicesStarterTest, SignsInStartsTheSessionAndAsksForARewardedVideoFiveSecondsLater) {
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    AdvertManager::Instance();  // made and initialised now, so that its own first request is behind us
    AnalyticsPlugin::ClearRecorded();
    GameObject::Create("Starter")->AddComponent<ServicesStarter>();
    Frames(1);
    EXPECT_TRUE(games_->reports.empty()) << "not in the frame it starts";
    EXPECT_EQ(AdvertManager::AppKey, "");
    Frames(1);
    EXPECT_EQ(games_->reports, std::vector<std::string>{"sign-in"});
    EXPECT_EQ(SessionStarts(), 1);
    const ServiceKeys& keys = ServiceKeys::Current();
    EXPECT_EQ(AdvertManager::AppKey, keys.mediationAppKey);
    EXPECT_EQ(AdvertManager::RewardedPlacement, keys.rewardedPlacement);
    EXPECT_EQ(AdvertManager::AdsUserId.size(), 32u);
    EXPECT_EQ(PlayerPrefs::GetString(AdvertManager::kUserIdKey, ""), AdvertManager::AdsUserId);

    Frames(295);  // 4.9 s after the second frame
    EXPECT_FALSE(RewardedAskedFor());
    Frames(10);
    EXPECT_TRUE(RewardedAskedFor());

    // A second starter (the scene loaded again) signs in again; the session is not started twice.
    GameObject::Create("Starter again")->AddComponent<ServicesStarter>();
    Frames(3);
    EXPECT_EQ(games_->reports, (std::vector<std::string>{"sign-in", "sign-in"}));
    EXPECT_EQ(SessionStarts(), 1);
    for (const LogCapture::Entry& e : log_->entries()) {
        EXPECT_EQ(e.text.find(keys.analyticsKey), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(keys.mediationAppKey), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(AdvertManager::AdsUserId), std::string::npos) << e.text;
    }
}

TEST_F(ServicesStarterTest, InControllerModeOnlySignsInAndStartsTheSession) {
    PlatformInfo::SetForTests(PlatformInfo::kController);
    AnalyticsPlugin::ClearRecorded();
    GameObject::Create("Starter")->AddComponent<ServicesStarter>();
    Frames(2 + 6 * 60);
    EXPECT_EQ(games_->reports, std::vector<std::string>{"sign-in"});
    EXPECT_EQ(SessionStarts(), 1);
    EXPECT_EQ(AdvertManager::AppKey, "");
    EXPECT_EQ(AdvertManager::RewardedPlacement, "");
    EXPECT_EQ(AdvertManager::AdsUserId, "");
    EXPECT_FALSE(PlayerPrefs::HasKey(AdvertManager::kUserIdKey));
    EXPECT_FALSE(FindObjectOfType<AdvertManager>()) << "no advert part ran";
}

}  // namespace
}  // namespace quorvel
