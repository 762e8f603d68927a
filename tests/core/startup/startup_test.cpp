// Start-up: the launch routine's frame rate and analytics across two starts of one installation, the
// controller-mode switch on each platform, and the component adder.
#include "core/startup/startup_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup/component_adder.h"
#include "core/startup/controller_mode_switch.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/io/player_prefs.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Recorded analytics calls and the platform set for a test are static, so they are cleared around
// each test. Events() turns the recorded calls into pairs that a test can compare whole, order
// included.
class StartupTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsPlugin::ClearRecorded();
    }
    void TearDown() override {
        AnalyticsPlugin::ClearRecorded();
        // An empty value takes back the platform a test has set.
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }

    // (event, platform parameter) of every event sent so far.
    static std::vector<std::pair<std::string, std::string>> Events() {
        std::vector<std::pair<std::string, std::string>> events;
        for (const AnalyticsPlugin::Call& call : AnalyticsPlugin::Recorded()) {
            // Keeps events with and without parameters and passes over other kinds of calls. An
            // event without the platform parameter is listed with an empty text.
            if (call.kind != AnalyticsPlugin::CallKind::LogEvent &&
                call.kind != AnalyticsPlugin::CallKind::LogEventWithParameters)
                continue;
            auto it = call.parameters.find(std::string(StartupSequence::kPlatformParameter));
            events.emplace_back(call.name, it == call.parameters.end() ? "" : it->second);
        }
        return events;
    }
};

TEST_F(StartupTest, EveryStartReportsTheLaunchAndOnlyTheFirstTheFirstLaunch) {
    using List = std::vector<std::pair<std::string, std::string>>;
    // Any value other than 60 would do; it makes visible when the routine sets its own rate.
    Application::SetTargetFrameRate(30);
    Ref<StartupSequence> startup = GameObject::Create("Startup")->AddComponent<StartupSequence>();
    std::size_t eventsAtServiceStart = 0;
    // Notes how many events had been sent when the service was started: 2 means both launch events
    // came before it.
    startup->startAnalyticsService = [&] { eventsAtServiceStart = Events().size(); };
    Engine::RunFrames(2);
    EXPECT_TRUE(Events().empty()) << "two frames pass first";
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Engine::RunFrames(2);
    EXPECT_TRUE(startup->done());
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Events(), (List{{"first_launch", "8"}, {"launch", "8"}}));
    EXPECT_EQ(eventsAtServiceStart, 2u) << "the service starts last";

    // The next start of the same installation: a new process, the preferences read back from disk.
    Engine::Shutdown();
    // Whether this is a first launch can now be known only from the preferences on disk, so the
    // first start must have written its mark there.
    PlayerPrefs::Reload();
    AnalyticsPlugin::ClearRecorded();
    Reboot(frameSeconds_);
    // No service callback is set this time, and the start still has to finish.
    startup = GameObject::Create("Startup")->AddComponent<StartupSequence>();
    Engine::RunFrames(4);
    EXPECT_TRUE(startup->done());
    EXPECT_EQ(Events(), (List{{"launch", "8"}}));
}

TEST_F(StartupTest, TheControllerModeSwitchActsOnlyInTheControllerMode) {
    struct Case {
        int platform;
        bool switchOff;
        bool settingBefore;
        bool settingAfter;
    };
    // The setting is cleared only where the platform is the controller and switchOff is set. The
    // other platforms and switchOff = false leave it on, and a setting already off stays off.
    const Case cases[] = {
        {PlatformInfo::kPhone, true, true, true},        {PlatformInfo::kAndroid, true, true, true},
        {PlatformInfo::kController, true, true, false},  {PlatformInfo::kController, false, true, true},
        {PlatformInfo::kController, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + (c.switchOff ? " switch off" : " keep"));
        // Set before the components are added and the frame runs, so the switch finds the platform
        // in place when it starts.
        PlatformInfo::SetForTests(c.platform);
        Ref<GameObject> button = GameObject::Create("Button");
        Ref<ControllerModeTarget> target = ComponentAdder::AddGeneric<ControllerModeTarget>(button);
        target->firstSetting = c.settingBefore;
        // Takes the object by reference, where the line for the target passes a Ref, so both forms
        // of AddGeneric are used.
        Ref<ControllerModeSwitch> sw = ComponentAdder::AddGeneric<ControllerModeSwitch>(*button);
        sw->switchOff = c.switchOff;
        Engine::RunFrame();
        EXPECT_EQ(target->firstSetting, c.settingAfter);
        // The switch looks up its target on the controller even if it is to change nothing;
        // elsewhere target stays empty.
        EXPECT_EQ(static_cast<bool>(sw->target), c.platform == PlatformInfo::kController);
    }
    // A destroyed object takes no component.
    Ref<GameObject> gone = GameObject::Create("Gone");
    DestroyImmediate(gone);
    // The Ref still exists but its object does not; the adder answers with an empty Ref.
    EXPECT_FALSE(ComponentAdder::AddGeneric<ControllerModeTarget>(gone));
}

}  // namespace
}  // namespace quorvel
