// How a tap during play is judged for its flash: a miss when it lies at least a step window away from
// the nearest beat.
#pragma once

#include <cmath>

#include "engine/math/color.h"

namespace quorvel {

struct TapFeedback {
    static bool IsMiss(float beatTime, float inputTime, float stepWindow) {
        return std::fabs(beatTime - inputTime) >= stepWindow;
    }
    static Color ColourOf(bool missed) { return missed ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1); }
};

}  // namespace quorvel
