// ScoreTiers: the tier, palette and band start of a row, the palette of a tier, and band heights that a
// broken configuration could hold.
#include "model/board/score_tiers.h"

#include <gtest/gtest.h>

#include <climits>

namespace quorvel {
namespace {

// Each case is checked with the band height as a number and as a BoardGeometry, so the two
// overloads must agree.
TEST(ScoreTiersTest, RowsMapToTierPaletteAndBandStart) {
    struct Case {
        int row, tier, palette, bandStart;
    };
    // With bands of 8, row 13 gives 13 / 8 = 1: tier 1, palette 3, start 8. Tiers stop at 3, but
    // the band start does not, so row 1000 starts at 1000. Negative rows round toward zero: -9
    // gives -8, and -3 gives 0.
    const Case cases[] = {
        {0, 0, 2, 0},
        {7, 0, 2, 0},
        {8, 1, 3, 8},
        {13, 1, 3, 8},
        {15, 1, 3, 8},
        {16, 2, 4, 16},
        {23, 2, 4, 16},
        {24, 3, 14, 24},
        {1000, 3, 14, 1000},
        {-1, 0, 2, 0},
        {-3, 0, 2, 0},
        {-9, 0, 2, -8},
        {INT_MAX, 3, 14, INT_MAX - 7},
        {INT_MIN, 0, 2, INT_MIN},
    };
    BoardGeometry geometry;
    geometry.bandHeight = 8;
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreTiers::TierOf(c.row, 8), c.tier) << c.row;
        EXPECT_EQ(ScoreTiers::TierOf(c.row, geometry), c.tier) << c.row;
        EXPECT_EQ(ScoreTiers::PaletteTier(c.row, 8), c.palette) << c.row;
        EXPECT_EQ(ScoreTiers::PaletteTier(c.row, geometry), c.palette) << c.row;
        EXPECT_EQ(ScoreTiers::RoundDown(c.row, 8), c.bandStart) << c.row;
        EXPECT_EQ(ScoreTiers::RoundDown(c.row, geometry), c.bandStart) << c.row;
    }
}

TEST(ScoreTiersTest, PaletteOfATierAgreesWithTheRowRule) {
    struct Case {
        int tier, palette;
    };
    // An index outside 0 to 3 gives palette 2, even above the range: index 4 is not held at tier
    // 3's palette 14.
    for (const Case& c :
         {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 14}, Case{4, 2}, Case{-1, 2}, Case{INT_MIN, 2}})
        EXPECT_EQ(ScoreTiers::PaletteForIndex(c.tier), c.palette) << c.tier;
    for (int n : {1, 3, 8}) {
        // The rows run from below zero to one band past the fourth, where TierOf has to stay at 3.
        for (int row = -5; row < 5 * n; ++row)
            EXPECT_EQ(ScoreTiers::PaletteForIndex(ScoreTiers::TierOf(row, n)),
                      ScoreTiers::PaletteTier(row, n))
                << "row " << row << ", n " << n;
    }
}

TEST(ScoreTiersTest, TheGeometryBandHeightIsTheUnit) {
    BoardGeometry geometry;
    geometry.bandHeight = 5;
    EXPECT_EQ(ScoreTiers::TierOf(9, geometry), 1);
    EXPECT_EQ(ScoreTiers::TierOf(10, geometry), 2);
    EXPECT_EQ(ScoreTiers::RoundDown(14, geometry), 10);
}

// A band height below 1 counts as 1: no division by zero, still four tiers. A huge one cannot overflow.
TEST(ScoreTiersTest, BandHeightsOutsideTheConfigurationStaySafe) {
    // With a height of 1 each row is its own band, so row 9 is capped at tier 3 and row 7 starts
    // at 7.
    for (int n : {0, -4}) {
        EXPECT_EQ(ScoreTiers::TierOf(0, n), 0);
        EXPECT_EQ(ScoreTiers::TierOf(2, n), 2);
        EXPECT_EQ(ScoreTiers::TierOf(9, n), 3);
        EXPECT_EQ(ScoreTiers::RoundDown(7, n), 7);
    }
    EXPECT_EQ(ScoreTiers::TierOf(INT_MAX - 1, INT_MAX), 0);
    EXPECT_EQ(ScoreTiers::TierOf(INT_MAX, INT_MAX), 1);
    EXPECT_EQ(ScoreTiers::TierOf(INT_MAX, INT_MAX / 2), 2);
    EXPECT_EQ(ScoreTiers::RoundDown(INT_MAX, INT_MAX), INT_MAX);
    // INT_MIN is -INT_MAX - 1, so rounding toward zero leaves one whole band, -INT_MAX.
    EXPECT_EQ(ScoreTiers::RoundDown(INT_MIN, INT_MAX), -INT_MAX);
}

}  // namespace
}  // namespace quorvel
