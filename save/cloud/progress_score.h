// The progress score that decides between two copies of the saved record, and the star counts.
#pragma once

#include "save/record/game_data.h"

namespace quorvel {

class ProgressScore {
  public:
    // completed levels × 20000 + owned characters × 7000 + total plays × 110, wrapping in 32 bits.
    // Scanning the catalogue adds a default level record for every catalogued level still missing.
    static int Compute(GameData& data);
    static int CompletedLevels(GameData& data);
    static int OwnedCharacters(GameData& data);
    static int TotalPlays(GameData& data);
    static int TotalStars(GameData& data);
    // 0 to 3: the star thresholds of the configuration that the level's best pickups reach.
    static int LevelStars(GameData& data, int world, int level);
    static int LogDailyBestTotal(GameData& data);
    static int LogCoins(GameData& data);
    static int LogShopItemCount(GameData& data);
};

}  // namespace quorvel
