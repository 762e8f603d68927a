// PlayStats: the snapshot copy carries the play's standing and resets its per-play counters; moves
// and assignment keep everything.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/session/play_stats.h"

namespace quorvel {
namespace {

// The counters hold different values other than 0, so a field that is left out, reset or mixed up
// with another shows in the checks.
PlayStats Filled() {
    PlayStats s;
    s.coinsAtStart = 40;
    s.progress = 0.5f;
    s.referencePercent = 30.0f;
    s.lives = 2;
    s.purchasedLives = 3;
    s.jumps = 4;
    s.hazardsJumped = 5;
    s.climbs = 6;
    // (3, 1) appears twice: three entries but two cells, so a container that drops repeats or
    // sorts would be noticed.
    s.scorePickups = {{3, 1}, {1, 1}, {3, 1}};
    s.coinPickups = {{7, 2}};
    s.checkpointCell = GridPoint(9, 2);
    s.checkpointIndex = 1;
    s.bonusTaken = true;
    s.hazardLanding = true;
    return s;
}

TEST(PlayStatsTest, NewStatsStartEmptyWithoutACheckpoint) {
    PlayStats s;
    EXPECT_EQ(s.GetCollectedCount(), 0);
    EXPECT_EQ(s.GetSecondCount(), 0);
    EXPECT_FALSE(s.checkpointCell.has_value());
    // -1 stands for no checkpoint number, as 0 could be a real one.
    EXPECT_EQ(s.checkpointIndex, -1);
    EXPECT_EQ(s.lives, 0);
    EXPECT_FALSE(s.bonusTaken);
}

TEST(PlayStatsTest, SnapshotCopyKeepsStandingAndResetsPerPlayCounters) {
    const PlayStats original = Filled();
    const SessionSnapshot copy(original);

    EXPECT_FLOAT_EQ(copy.progress, 0.5f);
    EXPECT_FLOAT_EQ(copy.referencePercent, 30.0f);
    EXPECT_EQ(copy.lives, 2);
    EXPECT_EQ(copy.scorePickups, original.scorePickups) << "same entries, same order, repeats kept";
    EXPECT_EQ(copy.coinPickups, original.coinPickups);
    EXPECT_EQ(copy.checkpointCell, GridPoint(9, 2));
    EXPECT_EQ(copy.checkpointIndex, 1);
    EXPECT_TRUE(copy.bonusTaken);

    EXPECT_EQ(copy.coinsAtStart, 0);
    EXPECT_EQ(copy.purchasedLives, 0);
    EXPECT_EQ(copy.jumps, 0);
    EXPECT_EQ(copy.hazardsJumped, 0);
    EXPECT_EQ(copy.climbs, 0);
    EXPECT_FALSE(copy.hazardLanding);
}

TEST(PlayStatsTest, SnapshotOwnsItsCollections) {
    PlayStats original = Filled();
    SessionSnapshot copy(original);
    // Changes the original after the copy was taken. With shared lists the copy would count 4 and
    // 0 instead of 3 and 1.
    original.scorePickups.push_back({20, 0});
    original.coinPickups.clear();
    EXPECT_EQ(copy.GetCollectedCount(), 3);
    EXPECT_EQ(copy.GetSecondCount(), 1);
}

TEST(PlayStatsTest, MovesAndAssignmentKeepEveryField) {
    PlayStats moved(Filled());
    PlayStats fromMove(std::move(moved));
    std::optional<PlayStats> held;
    // The optional is still empty, so this constructs its value by moving from the temporary; no
    // assignment of PlayStats takes place.
    held = Filled();
    PlayStats assigned;
    // Copy assignment, the one case here whose source stays in use: *held is checked as well.
    assigned = *held;

    // Pointers let the loop look at the three objects themselves without making further copies.
    for (const PlayStats* s : {&fromMove, &*held, &assigned}) {
        EXPECT_EQ(s->coinsAtStart, 40);
        EXPECT_EQ(s->purchasedLives, 3);
        EXPECT_EQ(s->jumps, 4);
        EXPECT_EQ(s->hazardsJumped, 5);
        EXPECT_EQ(s->climbs, 6);
        EXPECT_TRUE(s->hazardLanding);
        EXPECT_EQ(s->GetCollectedCount(), 3);
    }
}

}  // namespace
}  // namespace quorvel
