// ScoreTiers: tier, palette and band arithmetic.
#include "model/board/score_tiers.h"

#include <cstdint>

namespace quorvel {

namespace {
int Rows(int n) {
    return n < 1 ? 1 : n;
}
}  // namespace

int ScoreTiers::TierOf(int row, int n) {
    // 64-bit bounds: 3n overflows int for a huge band height.
    const std::int64_t rows = Rows(n);
    for (int tier = 0; tier < kTierCount - 1; ++tier) {
        if (row < rows * (tier + 1)) return tier;
    }
    return kTierCount - 1;
}

int ScoreTiers::PaletteForIndex(int tier) {
    return tier >= 1 && tier < kTierCount ? kTierPalette[tier] : kTierPalette[0];
}

int ScoreTiers::RoundDown(int row, int n) {
    const int rows = Rows(n);
    return row / rows * rows;
}

}  // namespace quorvel
