// TweenPathSpline: the uniform Catmull-Rom curve a path tween follows, over its own copy of the control
// points (a path's points with one mirrored, or wrapped, control added at each end).
#pragma once

#include <span>
#include <vector>

#include "engine/math/vector.h"

namespace quorvel {

class TweenPathSpline {
  public:
    explicit TweenPathSpline(std::span<const Vector3> controlPoints)
        : points_(controlPoints.begin(), controlPoints.end()) {}

    // The point at fraction t: 0 the first path point, 1 the last. Fractions outside 0..1 extrapolate the
    // first or last section. Allocation-free.
    Vector3 Interp(float t) const;
    const std::vector<Vector3>& controlPoints() const { return points_; }

  private:
    std::vector<Vector3> points_;
};

}  // namespace quorvel
