// FramePacer: deadlines one period apart, restarted from a late frame instead of stepped past it.
#include "engine/backend/frame_pacer.h"

namespace quorvel {

double FramePacer::After(double now, double presentSeconds, bool vsync) {
    if (!(period_ > 0.0)) return now;
    if (vsync && presentSeconds >= kPresentWaitedShare * period_) {
        // The display held the present until its refresh: that is the pace; sleeping too would miss
        // the next refresh.
        next_ = now;
        started_ = true;
        return now;
    }
    if (!started_) {
        // The first frame starts the count.
        next_ = now;
        started_ = true;
        return now;
    }
    next_ += period_;
    if (next_ <= now) {
        // Late: no sleep, and the next frame gets a whole period from here (not a rush to catch up).
        ++missed_;
        next_ = now;
        return now;
    }
    return next_;
}

}  // namespace quorvel
