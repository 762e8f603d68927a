// Text form of a beat point.
#include "model/beat/tempo.h"

#include <cstdio>

namespace quorvel {

std::string BeatPoint::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "beat at %.4f s, index %d", static_cast<double>(time), index);
    return text;
}

}  // namespace quorvel
