// The statistics of one play; a copy made at a checkpoint is the session snapshot a restart carries.
#pragma once

#include <optional>
#include <vector>

#include "model/board/grid_point.h"

namespace quorvel {

struct PlayStats {
    int coinsAtStart = 0;
    float progress = 0.0f;
    float referencePercent = 0.0f;
    int lives = 0;
    int purchasedLives = 0;
    int jumps = 0;
    int hazardsJumped = 0;
    int climbs = 0;
    std::vector<GridPoint> scorePickups;  // kind-0 pickups in order of collection
    std::vector<GridPoint> coinPickups;   // kind-1 pickups
    std::optional<GridPoint> checkpointCell;
    int checkpointIndex = -1;
    bool bonusTaken = false;
    bool hazardLanding = false;
    // The run's coins were doubled by a video; one offer per play, whatever the results screen shows.
    bool coinsDoubled = false;

    PlayStats() = default;
    // The snapshot copy: collections and the play's standing carried, per-play counters reset.
    PlayStats(const PlayStats& other)
        : progress(other.progress),
          referencePercent(other.referencePercent),
          lives(other.lives),
          scorePickups(other.scorePickups),
          coinPickups(other.coinPickups),
          checkpointCell(other.checkpointCell),
          checkpointIndex(other.checkpointIndex),
          bonusTaken(other.bonusTaken) {}
    // Moves keep everything: without these a move would fall back to the snapshot copy above and
    // silently drop the starting balance, the bought lives and the move counters.
    PlayStats(PlayStats&&) = default;
    PlayStats& operator=(PlayStats&&) = default;
    // Assignment is a plain full copy; use the copy constructor to take a snapshot.
    PlayStats& operator=(const PlayStats&) = default;

    int GetCollectedCount() const { return static_cast<int>(scorePickups.size()); }
    int GetSecondCount() const { return static_cast<int>(coinPickups.size()); }
};

using SessionSnapshot = PlayStats;

}  // namespace quorvel
