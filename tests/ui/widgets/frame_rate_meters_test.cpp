// The frame-rate meters: bands, a paused game, the minimum window and the debug switch.
#include "ui/widgets/frame_rate_meters.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using FrameRateMetersTest = testing::EngineTest;

// Runs an averaging meter and a current-and-minimum display at chosen frame rates and reads the
// text and colour of their labels. The frame length is fixed per engine run, so a rate is chosen
// by rebooting with 1 / fps before the meters are made, and a slow frame is imitated by writing
// the minimum directly. The remaining tests cover a meter with no label and a gate that hides its
// object unless a debug resource is found.
struct Meters {
    Ref<FpsMeter> meter;
    Ref<FpsDisplay> display;
};

Meters MakeMeters() {
    Meters m;
    Ref<GameObject> a = GameObject::Create("Average");
    // The meter's label is not assigned here: the meter finds the one on its own object. Without
    // it the meter disables itself, as the test with the bare object shows.
    a->AddComponent<TextLabel>();
    m.meter = a->AddComponent<FpsMeter>();
    Ref<GameObject> d = GameObject::Create("Display");
    m.display = d->AddComponent<FpsDisplay>();
    m.display->currentLabel = GameObject::Create("Current")->AddComponent<TextLabel>();
    m.display->minimumLabel = GameObject::Create("Minimum")->AddComponent<TextLabel>();
    return m;
}

void RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        Engine::RunFrame();
}

TEST_F(FrameRateMetersTest, BothMetersColourTheRateByBand) {
    struct Case {
        double fps;
        Color band;
        const char* average;
    };
    const std::vector<Case> cases = {{60.0, Color::green(), "60.0 FPS"},
                                     {45.0, Color::yellow(), "45.0 FPS"},
                                     {20.0, Color::red(), "20.0 FPS"}};
    for (const Case& c : cases) {
        Reboot(1.0 / c.fps);
        Meters m = MakeMeters();
        RunFrames(static_cast<int>(c.fps));  // a second: two intervals of the average
        EXPECT_EQ(m.meter->label->text(), c.average) << c.fps;
        EXPECT_EQ(m.meter->label->color(), c.band) << c.fps;
        EXPECT_EQ(m.display->currentLabel->color(), c.band) << c.fps;
        EXPECT_EQ(m.display->minimumLabel->color(), c.band) << c.fps;
        EXPECT_NE(m.display->currentLabel->text().find("Now"), std::string::npos) << c.fps;
    }
    // Each band includes its lower edge: 30.0 is already yellow and 60.0 already green, while 29.9
    // is still red.
    EXPECT_EQ(FrameRateBand(29.9f), Color::red());
    EXPECT_EQ(FrameRateBand(30.0f), Color::yellow());
    EXPECT_EQ(FrameRateBand(60.0f), Color::green());
}

TEST_F(FrameRateMetersTest, APausedGameShowsZeroAndResumesWithoutNotANumber) {
    Meters m = MakeMeters();
    RunFrames(2);
    Time::SetTimeScale(0.0f);
    // Seventy frames are about 1.17 s, more than two half-second intervals, so the last refresh
    // covers paused frames alone and no longer the two run before.
    RunFrames(70);
    EXPECT_EQ(m.meter->label->text(), "0.0 FPS") << "the interval runs on while paused";
    EXPECT_EQ(m.meter->label->color(), Color::red());
    EXPECT_EQ(m.display->currentLabel->color(), Color::green()) << "the display shows the real rate";
    Time::SetTimeScale(1.0f);
    RunFrames(70);
    EXPECT_EQ(m.meter->label->text(), "60.0 FPS");
    // A single NaN in a running sum would stay through every later addition, so the sum itself is
    // checked as well as the text.
    EXPECT_TRUE(std::isfinite(m.meter->accumulated));
}

TEST_F(FrameRateMetersTest, TheMinimumStartsHighAndRestartsEachWindow) {
    Meters m = MakeMeters();
    // Adding 0.0f passes a temporary, so the macro's reference parameter does not bind to the
    // static member itself.
    EXPECT_EQ(m.display->minimum, 0.0f + FpsDisplay::kStartMinimum);
    RunFrames(1);
    EXPECT_NEAR(m.display->minimum, 60.0f, 0.01f);
    // A slow frame: the engine's frame length is fixed, so lower the minimum as a 20 fps frame would.
    m.display->minimum = 20.0f;
    // Ten frames at 60 fps must not raise the minimum again: it holds the lowest rate until its
    // window ends.
    RunFrames(10);
    EXPECT_NE(m.display->minimumLabel->text().find("20.0"), std::string::npos);
    RunFrames(60);
    EXPECT_NEAR(m.display->minimum, 60.0f, 0.01f) << "gone after one window";
}

TEST_F(FrameRateMetersTest, AMeterWithoutTextLogsAndStops) {
    Ref<FpsMeter> meter = GameObject::Create("Bare")->AddComponent<FpsMeter>();
    RunFrames(40);
    EXPECT_FALSE(meter->enabled());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "FpsMeter"));
}

TEST_F(FrameRateMetersTest, TheMeterIsShownOnlyWhereTheDebugSwitchIsOn) {
    EXPECT_FALSE(FrameRateMeterGate::IsOn()) << "the shipped assets have no switch";
    Ref<GameObject> hidden = GameObject::Create("Meter");
    hidden->AddComponent<FrameRateMeterGate>();
    EXPECT_FALSE(hidden->activeSelf());

    std::filesystem::create_directories(data_->path() / "debug");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the gate looks for it.
    std::ofstream(data_->path() / "debug" / "frame_rate_meter.txt") << "on\n";
    Resources::AddSearchRoot(data_->str());
    // The same call returned false above, so the answer must not be cached from the first look.
    EXPECT_TRUE(FrameRateMeterGate::IsOn());
    Ref<GameObject> shown = GameObject::Create("Meter");
    shown->AddComponent<FrameRateMeterGate>();
    EXPECT_TRUE(shown->activeSelf());
    // The root is taken out again so that later tests do not find the switch.
    Resources::RemoveSearchRoot(data_->str());
}

}  // namespace
}  // namespace quorvel
