// Ball mover through the frame loop: the tap window, what a tap means, collisions and extra lives,
// hazards, launchers, the finish, bands and hold cells.
#include "core/ball/ball_mover.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/core/ball/ball_scene.h"

namespace quorvel {
namespace {

using testing::B;
using testing::D;
using testing::F;
using testing::H;
using testing::L;
using testing::S;
using testing::T;

using BallMoverTest = testing::BallSceneTest;

const std::vector<std::vector<std::int32_t>> kFlat = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {S, B, B, B, B, B, B, B, B, B, B},
};

TEST_F(BallMoverTest, WindowIsAQuarterBeatAndStrict) {
    Place(kFlat);
    EXPECT_EQ(mover_->GetStepWindow(), 0.25f);
    StartPlay();
    RunTo(0.0625f);  // beat 0: no tap, the default hop
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(1, 0));

    TapAt(0.75f);  // exactly one window before beat 1: too early
    RunTo(1.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 0));

    TapAt(2.25f);  // exactly one window after beat 2: too late to correct
    RunTo(2.5f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 0));

    TapAt(2.8125f);  // inside the window before beat 3: a jump
    RunTo(3.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(5, 0));

    RunTo(4.0f);
    TapAt(4.1875f);  // after beat 4, still inside: corrects the default hop into a jump
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(7, 0));
    EXPECT_TRUE(View().IsBlending());

    const std::vector<StepInfo> expected = {{MoveKind::Hop, 0},  {MoveKind::Hop, 1}, {MoveKind::Hop, 2},
                                            {MoveKind::Jump, 3}, {MoveKind::Hop, 4}, {MoveKind::Jump, 4}};
    EXPECT_EQ(steps_, expected);
    EXPECT_EQ(Stats().jumps, 2);
}

TEST_F(BallMoverTest, ATapCountsWhenItHappenedNotWhenItsFrameCame) {
    Place(kFlat);
    StartPlay();
    RunTo(1.3125f);  // past beat 1 and its window: the default hop to column 2 is under way
    ASSERT_EQ(mover_->GetLandingCell(), GridPoint(2, 0));
    // A backend that stamps its presses delivers one that happened inside the window before beat 1.
    const double happened = Time::timeAsDouble() - Now() + 0.875;
    InputDriver::Press(Buttons::kTap, happened);
    Engine::RunFrame();
    InputDriver::Release(Buttons::kTap);
    Engine::RunFrame();
    EXPECT_EQ(mover_->GetInputTime(), 0.875f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 0)) << "the hop of beat 1 became a jump";
}

TEST_F(BallMoverTest, TapOnTheStartCellHopsAndElsewhereJumps) {
    Place(kFlat);
    TapBeforePlay();
    StartPlay();
    RunTo(0.0625f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(1, 0));
    EXPECT_TRUE(mover_->IsOnStartCell());
    EXPECT_EQ(Stats().jumps, 0);
    TapAt(0.875f);
    RunTo(1.0f);
    EXPECT_FALSE(mover_->IsOnStartCell());
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 0));
    ASSERT_EQ(steps_.size(), 2u);
    EXPECT_EQ(steps_[0], StepInfo(MoveKind::Hop, 0));
    EXPECT_EQ(steps_[1], StepInfo(MoveKind::Jump, 1));
}

// A one-row wall at column 2: the default hop from column 1 runs into it.
const std::vector<std::vector<std::int32_t>> kWall = {
    {0, 0, 0, 0, 0},
    {0, 0, B, B, B},
    {S, B, B, B, B},
};

TEST_F(BallMoverTest, MissedClimbFailsHalfWayWithoutALife) {
    Place(kWall);
    int failed = 0;
    director_->LevelFailed.Add([&] { ++failed; });
    StartPlay();
    RunTo(1.0f);
    EXPECT_TRUE(View().IsFailing());
    EXPECT_EQ(View().GetFailureColumn(), 1);
    EXPECT_EQ(View().GetFailureFraction(), 0.5f);
    // Drawn at the start row, into the wall.
    EXPECT_EQ(View().GetNextCell(), GridPoint(2, 0));
    RunTo(1.5f);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(director_->State, PlayState::kLost);
    EXPECT_FALSE(View().enabled());  // broken
    RunTo(2.5f);
    EXPECT_EQ(failed, 1);
}

TEST_F(BallMoverTest, SpareLifePerformsTheMissedClimbWhenTheWindowEnds) {
    Place(kWall);
    Stats().lives = 1;
    int livesUsed = 0;
    director_->LifeUsed.Add([&] { ++livesUsed; });
    StartPlay();
    RunTo(1.25f);  // the window is still open
    EXPECT_TRUE(View().IsFailing());
    EXPECT_EQ(Stats().lives, 1);
    RunTo(1.3125f);
    EXPECT_EQ(livesUsed, 1);
    EXPECT_EQ(Stats().lives, 0);
    EXPECT_FALSE(View().IsFailing());
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 1));
    EXPECT_EQ(steps_.back(), StepInfo(MoveKind::Climb, 1));
    EXPECT_EQ(Stats().climbs, 1);
    RunTo(2.0f);
    EXPECT_EQ(director_->State, PlayState::kPlaying);
}

TEST_F(BallMoverTest, JumpIntoAWallPassesWithALifeAndTheRestOfTheBeatIsDeaf) {
    // Column 3 rises a row above the take-off row: a jump from column 1 hits it on the way down.
    Place({
        {0, 0, 0, 0, 0},
        {0, 0, 0, B, B},
        {S, B, B, B, B},
    });
    Stats().lives = 1;
    StartPlay();
    TapAt(0.875f);
    RunTo(1.0f);
    EXPECT_EQ(Stats().lives, 0);
    EXPECT_FALSE(View().IsFailing());
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 1));
    EXPECT_TRUE(mover_->IsLifeUsedThisBeat());
    // Taps are ignored for the rest of the beat.
    TapAt(1.125f);
    EXPECT_EQ(mover_->GetInputTime(), 0.875f);
}

TEST_F(BallMoverTest, JumpIntoAWallWithoutALifeFailsWhereItHits) {
    Place({
        {0, 0, 0, 0, 0},
        {0, 0, 0, B, B},
        {S, B, B, B, B},
    });
    StartPlay();
    TapAt(0.875f);
    RunTo(1.0f);
    EXPECT_TRUE(View().IsFailing());
    EXPECT_EQ(View().GetFailureFraction(), 0.75f);  // the fourth of five path cells
    EXPECT_EQ(View().GetNextCell(), GridPoint(3, 0));
}

const std::vector<std::vector<std::int32_t>> kHazard = {
    {0, 0, 0, 0, 0, 0},
    {S, B, H, B, B, B},
};

TEST_F(BallMoverTest, TimedTapJumpsTheHazardAndCountsIt) {
    Place(kHazard);
    StartPlay();
    TapAt(0.8125f);
    RunTo(1.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 0));
    EXPECT_EQ(Stats().jumps, 1);
    EXPECT_EQ(Stats().hazardsJumped, 1);
    EXPECT_FALSE(Stats().hazardLanding);
}

TEST_F(BallMoverTest, HazardLandingFailsAtTheEndOfTheHopWithoutALife) {
    Place(kHazard);
    StartPlay();
    RunTo(1.0f);
    EXPECT_TRUE(Stats().hazardLanding);
    EXPECT_EQ(View().GetFailureFraction(), 1.0f);
    RunTo(1.9375f);
    EXPECT_EQ(director_->State, PlayState::kPlaying);
    RunTo(2.0f);
    EXPECT_EQ(director_->State, PlayState::kLost);
}

TEST_F(BallMoverTest, HazardLandingWithALifeIsAllowedAndPaidOnTheNextMove) {
    Place(kHazard);
    Stats().lives = 1;
    StartPlay();
    RunTo(1.0f);
    EXPECT_FALSE(View().IsFailing());
    EXPECT_FALSE(Stats().hazardLanding);
    EXPECT_EQ(Stats().lives, 1);
    RunTo(2.0f);  // moving off the hazard spends the life
    EXPECT_EQ(Stats().lives, 0);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 0));
    RunTo(3.0f);
    EXPECT_EQ(director_->State, PlayState::kPlaying);
}

TEST_F(BallMoverTest, LauncherLaunchesOnTheNextBeatWithoutSpendingALife) {
    Place({
        {0, 0, 0, 0},
        {0, 0, T, 0},
        {0, 0, B, 0},
        {0, 0, B, 0},
        {0, 0, B, 0},
        {S, L, B, 0},
    });
    Stats().lives = 1;
    TapBeforePlay();
    StartPlay();
    RunTo(0.0625f);
    EXPECT_EQ(steps_.back(), StepInfo(MoveKind::ToLauncher, 0));
    // Drawn one row above the launcher.
    EXPECT_EQ(View().GetNextCell(), GridPoint(1, 1));
    TapAt(0.875f);  // whatever is asked, the next move is the launch
    RunTo(1.0f);
    EXPECT_EQ(steps_.back(), StepInfo(MoveKind::Launch, 1));
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 4));
    EXPECT_FALSE(View().IsFailing());
    // A clean launch three rows up needs no life.
    EXPECT_EQ(Stats().lives, 1);
}

TEST_F(BallMoverTest, FinishAheadForcesAHopAndStandingOnItCompletes) {
    Place({
        {0, 0, 0, 0},
        {S, B, F, B},
    });
    int completed = 0;
    director_->LevelCompleted.Add([&] { ++completed; });
    StartPlay();
    TapAt(0.875f);
    RunTo(1.0f);
    EXPECT_EQ(steps_.back(), StepInfo(MoveKind::Hop, 1));
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 0));
    EXPECT_EQ(completed, 0);
    RunTo(2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(director_->State, PlayState::kWon);
    EXPECT_FALSE(View().enabled());  // celebrating
    EXPECT_EQ(steps_.size(), 2u);    // the beat's move raised nothing once won
}

TEST_F(BallMoverTest, NewBandRaisesBandChangedOnceAndTheBallRestsABeat) {
    config_->boardGeometry.bandHeight = 2;
    std::vector<int> earlyTiers;
    // Attached before the ball is placed: it must survive Init.
    mover_->BandChanged.Add([&](int tier) { earlyTiers.push_back(tier); });
    Place({
        {0, 0, 0, 0, 0},
        {0, 0, B, B, B},
        {0, B, B, B, B},
        {S, B, B, B, B},
    });
    TapBeforePlay();
    StartPlay();
    RunTo(0.0625f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(1, 1));
    TapAt(0.875f);
    RunTo(1.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 2));
    EXPECT_EQ(mover_->GetBandRow(), 2);
    EXPECT_TRUE(earlyTiers.empty());
    RunTo(1.5f);  // the beat-leave after the landing
    EXPECT_EQ(earlyTiers, std::vector<int>{1});
    EXPECT_EQ(mover_->GetPauseBeat(), 2);
    RunTo(2.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 2));  // resting
    RunTo(3.0f);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(3, 2));
    EXPECT_EQ(earlyTiers.size(), 1u);
    EXPECT_EQ(Stats().climbs, 2);
    const std::vector<StepInfo> expected = {{MoveKind::Climb, 0}, {MoveKind::Climb, 1}, {MoveKind::Hop, 3}};
    EXPECT_EQ(steps_, expected);
}

const std::vector<std::vector<std::int32_t>> kHold = {
    {0, 0, 0, 0, 0},
    {S, B, D, B, B},
};

TEST_F(BallMoverTest, HoldBlockNeedsThePressHeldThroughItsBeat) {
    Place(kHold);
    StartPlay();
    RunTo(1.8125f);
    InputDriver::Press(Buttons::kTap);
    RunTo(2.0f);
    EXPECT_EQ(steps_.back(), StepInfo(MoveKind::Slide, 2));
    RunTo(2.5625f);
    EXPECT_FALSE(View().IsFailing());
    InputDriver::Release(Buttons::kTap);
    RunTo(3.5f);
    EXPECT_EQ(director_->State, PlayState::kPlaying);
}

TEST_F(BallMoverTest, ReleasingTheHoldBeforeItsBeatFailsAtSixTenths) {
    Place(kHold);
    StartPlay();
    RunTo(1.8125f);
    InputDriver::Press(Buttons::kTap);
    RunTo(1.875f);
    InputDriver::Release(Buttons::kTap);
    RunTo(2.5f);
    EXPECT_TRUE(View().IsFailing());
    EXPECT_EQ(View().GetFailureColumn(), 2);
    EXPECT_EQ(View().GetFailureFraction(), 0.6f);
    RunTo(2.6875f);
    EXPECT_EQ(director_->State, PlayState::kLost);
}

TEST_F(BallMoverTest, PickupsAreHandedOverAtTheirPointOfTheHop) {
    Place(kFlat);
    grid_->GetCell(1, 0)->pickup = std::make_shared<CellPickup>(0);
    grid_->GetCell(2, 0)->pickup = std::make_shared<CellPickup>(0);
    std::vector<std::pair<GridPoint, float>> reached;
    director_->PickupReached.Add([&](const CellRef& cell) { reached.emplace_back(cell->position, Now()); });
    StartPlay();
    TapAt(0.875f);  // the jump from column 1 starts at beat 1
    RunTo(1.4375f);
    // The cell under the ball at once; the one jumped over not before half-way.
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], std::make_pair(GridPoint(1, 0), 1.0f));
    RunTo(1.5f);
    ASSERT_EQ(reached.size(), 2u);
    EXPECT_EQ(reached[1], std::make_pair(GridPoint(2, 0), 1.5f));
}

TEST_F(BallMoverTest, PlacingTheBallMakesNoMoveBeforePlay) {
    // A pickup on the start cell and a hazard right after it: placing must neither hand the pickup over
    // (the session is not listening yet) nor flag a hazard landing the player may still jump over.
    int reached = 0;
    director_->PickupReached.Add([&](const CellRef&) { ++reached; });
    Place({{0, 0, 0, 0}, {S, H, B, B}}, {},
          [](BoardGrid& grid) { grid.GetCell(0, 0)->pickup = std::make_shared<CellPickup>(0); });
    Engine::RunFrames(4);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(0, 0));
    EXPECT_FALSE(Stats().hazardLanding);
    EXPECT_FALSE(View().IsFailing());
    TapBeforePlay();
    StartPlay();
    RunTo(0.0625f);
    EXPECT_EQ(reached, 1);  // handed over as the first move starts
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(2, 0));
    EXPECT_FALSE(Stats().hazardLanding);
}

TEST_F(BallMoverTest, WithoutADirectorInitIsRefusedAndNothingMoves) {
    DestroyImmediate(Ref<Object>(director_));
    grid_ = BoardGrid::FromValues(kFlat);
    grid_->Prepare();
    boardView_->boardGrid = grid_;
    mover_->Init(GridPoint(0, 0));
    EXPECT_TRUE(mover_->view.IsNull());
    EXPECT_FALSE(BallMover::UseLife());
    Engine::RunFrames(3);
}

}  // namespace
}  // namespace quorvel
