// ScoreTiers: the board's horizontal bands of rows. A row's band is its tier, which picks the colour of
// tiles and indicators and the slot of the per-tier best results.
#pragma once

#include <string>

#include "model/config/game_config.h"

namespace quorvel {

// n is the rows per tier (the board geometry's band height). An n below 1 counts as 1, so a broken
// configuration still gives four tiers and never divides by zero.
class ScoreTiers {
  public:
    static constexpr int kTierCount = 4;
    // Palette ids of tiers 0 to 3 in the content catalogue.
    static constexpr int kTierPalette[kTierCount] = {2, 3, 4, 14};

    // 0 below n, 1 below 2n, 2 below 3n, else 3; negative rows are tier 0.
    static int TierOf(int row, int n);
    static int TierOf(int row, const BoardGeometry& geometry) { return TierOf(row, geometry.bandHeight); }
    // The tier as analytics name it: "tier0" to "tier3".
    static std::string TierName(int tier) { return "tier" + std::to_string(tier); }

    // The palette id of the row's tier.
    static int PaletteTier(int row, int n) { return kTierPalette[TierOf(row, n)]; }
    static int PaletteTier(int row, const BoardGeometry& geometry) {
        return PaletteTier(row, geometry.bandHeight);
    }

    // The palette id of a tier; anything outside 1 to 3 is tier 0's colour.
    static int PaletteForIndex(int tier);

    // First row of the row's band, the division truncating toward zero (so -3 gives 0).
    static int RoundDown(int row, int n);
    static int RoundDown(int row, const BoardGeometry& geometry) {
        return RoundDown(row, geometry.bandHeight);
    }
};

}  // namespace quorvel
