// RunStats: what the progress rules read from a finished play (its progress and its collected
// score pickups), handed over by the play session from its own statistics.
#pragma once

namespace quorvel {

struct RunStats {
    // Share of the band the ball reached, 0 to 1; 1 after a win.
    float progress = 0.0f;
    // Kind-0 pickups collected in this play.
    int collectedCount = 0;
};

}  // namespace quorvel
