// Input codes per frame, the tap counters and the once-only handedness report.
#include "core/input/input_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/director/game_director.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "model/log/game_log.h"
#include "platform/analytics/analytics_plugin.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Keeps the codes in the order they arrive, so a test can check order and repetition as well as
// presence.
struct Codes : InputListener {
    std::vector<int> got;
    void OnInput(const InputEvent& input) override { got.push_back(input.code); }
};

class InputControllerTest : public testing::EngineTest {
  protected:
    // The width of 1125 is odd on purpose for the half-width test. One frame passes before the
    // test's own input begins.
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsPlugin::ClearRecorded();
        InputDriver::SetScreenSize(1125, 700);
        controller_ = GameObject::Create("Input")->AddComponent<InputController>();
        controller_->AddListener(&codes_);
        Engine::RunFrame();
    }
    // Clears the list first, so the result holds the codes of this single frame and nothing from
    // earlier ones.
    std::vector<int> Frame() {
        codes_.got.clear();
        Engine::RunFrame();
        return codes_.got;
    }
    Ref<InputController> controller_;
    Codes codes_;
};

// The button goes down and up in one go, yet the release (2) arrives a frame after the tap (0) and
// the press (1).
TEST_F(InputControllerTest, TapGivesTapAndPressInOneFrameAndReleaseLater) {
    InputDriver::Tap(Buttons::kTap);
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Frame(), (std::vector<int>{2}));
    EXPECT_EQ(Frame(), (std::vector<int>{}));
}

TEST_F(InputControllerTest, BackPassesWhileTapsAreOffAndAHeldButtonGivesNothingUntilOn) {
    InputDriver::Press(Buttons::kTap);
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1}));
    // The release that follows is swallowed: the next frame brings only the back code 3, without a
    // 2.
    controller_->SetAcceptingTaps(false);
    InputDriver::Release(Buttons::kTap);
    InputDriver::Tap(Buttons::kBack);
    EXPECT_EQ(Frame(), (std::vector<int>{3}));
    InputDriver::Press(Buttons::kTap);
    EXPECT_EQ(Frame(), (std::vector<int>{}));
    controller_->SetAcceptingTaps(true);
    // Held across the switch: the stale held state sees the button still down, so no press.
    EXPECT_EQ(Frame(), (std::vector<int>{}));
}

// SetUp has already added the same listener, so it is now registered twice. After one removal a
// back tap arrives once; two entries would give {3, 3} and none an empty list.
TEST_F(InputControllerTest, RemoveListenerDropsTheFirstOccurrenceOnly) {
    controller_->AddListener(&codes_);
    controller_->RemoveListener(&codes_);
    InputDriver::Tap(Buttons::kBack);
    EXPECT_EQ(Frame(), (std::vector<int>{3}));
}

// The half is a whole number, so 562.0 counts as right, although it lies below the exact half of
// 562.5. Only 561.9 counts as left.
TEST_F(InputControllerTest, TapsAtHalfTheWidthCountRight) {
    // 1125 pixels: half is 562.
    for (float x : {561.9f, 562.0f, 900.0f}) {
        InputDriver::SetPointer({x, 10});
        InputDriver::Tap(Buttons::kTap);
        Frame();
        Frame();
    }
    EXPECT_EQ(controller_->leftTaps(), 1);
    EXPECT_EQ(controller_->rightTaps(), 2);
}

// The threshold is the sum of both sides: 199 taps are only saved, while 150 + 50 are reported as
// left-handed. An even 100 + 100 goes to the right-handed event. A report sets both counters back
// to zero, so the third case can go on with the same controller.
TEST_F(InputControllerTest, HandednessIsReportedOnceAfterTwoHundredTaps) {
    struct Case {
        int left, right;
        const char* event;  // none: only saved
    };
    for (Case c : {Case{199, 0, nullptr}, Case{150, 50, InputController::kLeftHandedEvent},
                   Case{100, 100, InputController::kRightHandedEvent}}) {
        AnalyticsPlugin::ClearRecorded();
        for (int i = 0; i < c.left; ++i)
            controller_->CountTap(0);
        for (int i = 0; i < c.right; ++i)
            controller_->CountTap(1000);
        controller_->SaveStats(true);
        if (c.event) {
            EXPECT_EQ(controller_->leftTaps() + controller_->rightTaps(), 0);
            EXPECT_TRUE(AnalyticsPlugin::WasLogged(c.event)) << c.left << "/" << c.right;
        } else {
            EXPECT_EQ(PlayerPrefs::GetInt(InputController::kLeftTapsKey), 199);
            EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
            // Counting goes on next level; clear for the next case.
            PlayerPrefs::DeleteAll();
            // A new controller starts the next case without the 199 taps, which would otherwise be
            // added to its 200.
            Engine::Shutdown();
            Reboot(1.0 / 60.0);
            controller_ = GameObject::Create("Input")->AddComponent<InputController>();
        }
    }
    // Sent at most once: a second left-handed level sends nothing more.
    AnalyticsPlugin::ClearRecorded();
    // Reaches the threshold again, but the left-handed event already went out in the second case.
    for (int i = 0; i < 200; ++i)
        controller_->CountTap(0);
    controller_->SaveStats(false);
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
}

// 250 taps lie above the threshold of 200, so the missing report is due to the controller platform
// and not to the count.
TEST_F(InputControllerTest, ControllerModeNeitherSavesNorReports) {
    PlatformInfo::SetForTests(PlatformInfo::kController);
    for (int i = 0; i < 250; ++i)
        controller_->CountTap(0);
    controller_->SaveStats(true);
    // Lifts the static override so that it does not reach later tests.
    PlatformInfo::SetForTests(std::nullopt);
    EXPECT_FALSE(PlayerPrefs::HasKey(InputController::kLeftTapsKey));
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(InputControllerTest, TheEndOfAPlaySavesTheCounters) {
    auto director = GameObject::Create("Director")->AddComponent<GameDirector>();
    director->SetEnabled(false);  // no start-up routine: only its events are needed
    auto controller = GameObject::Create("Input2")->AddComponent<InputController>();
    controller->director = director;
    // The director is assigned after the component was added, so a frame passes before the event
    // is raised, giving the controller time to subscribe.
    Engine::RunFrame();
    controller->CountTap(0);
    director->PlayFinished.Raise(true);
    EXPECT_EQ(PlayerPrefs::GetInt(InputController::kLeftTapsKey), controller->leftTaps());
    // Rules out that the comparison above holds merely because both values are zero.
    EXPECT_GE(controller->leftTaps(), 1);
}

}  // namespace
}  // namespace quorvel
