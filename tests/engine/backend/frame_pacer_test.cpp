// FramePacer: frames held one period apart, a late frame never followed by a sleep past its deadline,
// and a display that waits in its present left to pace.
#include "engine/backend/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs a first frame (which starts the count), then frames of the given work lengths, and returns
// when each of those began.
std::vector<double> RunFrames(FramePacer& pacer, const std::vector<double>& work, double present = 0.0,
                              bool vsync = false) {
    std::vector<double> begins;
    double now = 0.001;
    pacer.After(now, present, vsync);
    for (double w : work) {
        begins.push_back(now);
        now += w + present;
        const double until = pacer.After(now, present, vsync);
        EXPECT_GE(until, now - 1e-12) << "never a wait into the past";
        now = std::max(now, until);
    }
    return begins;
}

TEST(FramePacer, FramesThatFitBeginOnePeriodApart) {
    FramePacer pacer;
    pacer.SetPeriod(kPeriod);
    const std::vector<double> begins = RunFrames(pacer, std::vector<double>(10, 0.004));
    for (std::size_t i = 1; i < begins.size(); ++i)
        EXPECT_NEAR(begins[i] - begins[i - 1], kPeriod, 1e-9) << i;
    EXPECT_EQ(pacer.missed(), 0);
}

TEST(FramePacer, ALateFrameGoesOnAtOnceAndTheNextGetsAWholePeriod) {
    struct Case {
        const char* what;
        std::vector<double> work;
        std::vector<double> gaps;  // between frame beginnings
    };
    const Case cases[] = {
        // 25 ms of work: no sleep after it (not the 33 ms of a second period), then back in step.
        {"one overrun", {0.004, 0.025, 0.004, 0.004}, {kPeriod, 0.025, kPeriod}},
        // Every frame too long: the frames run back to back at their own length.
        {"all overrun", {0.020, 0.022, 0.021}, {0.020, 0.022}},
        {"just fits", {kPeriod - 1e-6, 0.001}, {kPeriod}},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetPeriod(kPeriod);
        const std::vector<double> begins = RunFrames(pacer, c.work);
        ASSERT_GE(begins.size(), c.gaps.size() + 1) << c.what;
        for (std::size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_NEAR(begins[i + 1] - begins[i], c.gaps[i], 1e-9) << c.what << " gap " << i;
    }
}

TEST(FramePacer, ADisplayThatWaitsPacesAloneAndOneThatOnlyClaimsToIsHeldToThePeriod) {
    FramePacer waits;
    waits.SetPeriod(kPeriod);
    // The present took the rest of the refresh: no sleep on top of it.
    const std::vector<double> paced = RunFrames(waits, std::vector<double>(5, 0.004), kPeriod - 0.004, true);
    EXPECT_NEAR(paced[4] - paced[3], kPeriod, 1e-9);
    EXPECT_EQ(waits.After(1.0, 0.010, true), 1.0);
    // A slow present (a software renderer copying the picture) that does not wait for the display.
    FramePacer claims;
    claims.SetPeriod(kPeriod);
    const std::vector<double> begins = RunFrames(claims, std::vector<double>(5, 0.004), 0.005, true);
    EXPECT_NEAR(begins[4] - begins[3], kPeriod, 1e-9);
    FramePacer off;
    off.SetPeriod(0.0);
    EXPECT_EQ(off.After(2.0, 0.0, false), 2.0);
}

}  // namespace
}  // namespace quorvel
