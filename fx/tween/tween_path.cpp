// Path control points, the Catmull-Rom point, path length and the static path operations.
#include "fx/tween/tween_path.h"

#include <cmath>

#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// The curve point of section i at u, over four neighbouring control points.
Vector3 CatmullRom(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float u) {
    // At u = 0 this reduces to b and at u = 1 to c, so the curve passes through the control
    // points. The outer points a and d only shape the slope, which at b is (c - a) / 2.
    return ((-a + b * 3.0f - c * 3.0f + d) * (u * u * u) + (a * 2.0f - b * 5.0f + c * 4.0f - d) * (u * u) +
            (-a + c) * u + b * 2.0f) *
           0.5f;
}

Vector3 Interpolate(std::span<const Vector3> q, float t) {
    // Fewer than four controls make no section: two or three give the second point, a single one
    // gives itself, none gives zero.
    if (q.size() < 4) return q.empty() ? Vector3::zero() : q[q.size() > 1 ? 1 : 0];
    // Six controls make three sections, so t = 0.5 scales to 1.5: section 1 at u = 0.5. At t = 1
    // the scaled value is 3, the index is held at 2 and u becomes 1, which is the last path point.
    const int sections = static_cast<int>(q.size()) - 3;
    const float scaled = t * static_cast<float>(sections);
    // Below 0 the first section extrapolates, as above 1 the last one does.
    int i = static_cast<int>(std::floor(scaled));
    if (i > sections - 1) i = sections - 1;
    if (i < 0) i = 0;
    const float u = scaled - static_cast<float>(i);
    const auto at = static_cast<std::size_t>(i);
    return CatmullRom(q[at], q[at + 1], q[at + 2], q[at + 3], u);
}

// Reads the world positions once, at the time of the call. One missing transform fails the whole
// path, and ok tells that apart from a path that is simply empty.
std::vector<Vector3> Positions(const std::vector<Ref<Transform>>& path, const char* caller, bool& ok) {
    std::vector<Vector3> points;
    points.reserve(path.size());
    ok = true;
    for (const Ref<Transform>& t : path) {
        if (!t) {
            GameLog::Error(std::string(caller) + ": the path holds a missing or destroyed transform");
            ok = false;
            return {};
        }
        points.push_back(t->position());
    }
    return points;
}

bool UsableFraction(float t, const char* caller) {
    // A NaN fails the first comparison and an infinity the second. Values above 1 pass and
    // extrapolate the last section.
    if (t >= 0.0f && std::isfinite(t)) return true;
    GameLog::Error(std::string(caller) + ": the path fraction must be 0 or more, not " + std::to_string(t));
    return false;
}

}  // namespace

Vector3 TweenPathSpline::Interp(float t) const {
    return Interpolate(points_, t);
}

std::vector<Vector3> TweenEngine::MakeControlPoints(std::span<const Vector3> points) {
    const std::size_t n = points.size();
    // One point has no direction to mirror, so the result is empty, and callers must test for that
    // before using it.
    if (n < 2) {
        GameLog::Error("TweenEngine::MakeControlPoints: a path needs two points or more, not " +
                       std::to_string(n));
        return {};
    }
    std::vector<Vector3> q(n + 2);
    for (std::size_t i = 0; i < n; ++i)
        q[i + 1] = points[i];
    // Mirrored ends make the curve leave and arrive along its end segments: q[1] at 0 and q[2] at
    // 4 put q[0] at -4.
    q[0] = q[1] + (q[1] - q[2]);
    q[n + 1] = q[n] + (q[n] - q[n - 1]);
    // A closed path: the ends wrap round so the curve passes the joint smoothly.
    if (q[1] == q[n]) {
        // Both ends now have the same neighbours, q[n - 1] before the joint and q[2] after it, so
        // their slopes agree.
        q[0] = q[n - 1];
        q[n + 1] = q[2];
    }
    return q;
}

// Expects the end controls to be in the span already; PointOnPath is the one that adds them.
Vector3 TweenEngine::PathPoint(std::span<const Vector3> controlPoints, float t) {
    return Interpolate(controlPoints, t);
}

float TweenEngine::MeasurePath(std::span<const Vector3> points) {
    const std::vector<Vector3> q = MakeControlPoints(points);
    if (q.empty()) return 0.0f;
    // The length is a sum of straight chords, 20 for each point given: three points make 60 chords
    // over two sections. It can therefore come out slightly shorter than the true curve.
    const int samples = static_cast<int>(points.size()) * 20;
    float length = 0.0f;
    Vector3 previous = Interpolate(q, 0.0f);
    for (int i = 1; i <= samples; ++i) {
        const Vector3 current = Interpolate(q, static_cast<float>(i) / static_cast<float>(samples));
        length += Vector3::Distance(previous, current);
        previous = current;
    }
    return length;
}

float TweenEngine::MeasurePath(const std::vector<Ref<Transform>>& path) {
    bool ok = false;
    const std::vector<Vector3> points = Positions(path, "TweenEngine::MeasurePath", ok);
    return ok ? MeasurePath(points) : 0.0f;
}

Vector3 TweenEngine::PointOnPath(std::span<const Vector3> points, float t) {
    // A bad fraction or too few points still gives a usable value: the first point, or zero when
    // there is none.
    if (!UsableFraction(t, "TweenEngine::PointOnPath")) return points.empty() ? Vector3::zero() : points[0];
    const std::vector<Vector3> q = MakeControlPoints(points);
    if (q.empty()) return points.empty() ? Vector3::zero() : points[0];
    return Interpolate(q, t);
}

Vector3 TweenEngine::PointOnPath(const std::vector<Ref<Transform>>& path, float t) {
    bool ok = false;
    const std::vector<Vector3> points = Positions(path, "TweenEngine::PointOnPath", ok);
    return ok ? PointOnPath(points, t) : Vector3::zero();
}

void TweenEngine::PutOnPath(Transform& transform, std::span<const Vector3> points, float t) {
    // Any failure leaves the transform where it is, whereas PointOnPath returns a stand-by point.
    if (!UsableFraction(t, "TweenEngine::PutOnPath")) return;
    const std::vector<Vector3> q = MakeControlPoints(points);
    if (!q.empty()) transform.SetPosition(Interpolate(q, t));
}

void TweenEngine::PutOnPath(Transform& transform, const std::vector<Ref<Transform>>& path, float t) {
    bool ok = false;
    const std::vector<Vector3> points = Positions(path, "TweenEngine::PutOnPath", ok);
    // An empty path passes Positions and is reported by MakeControlPoints instead.
    if (ok) PutOnPath(transform, points, t);
}

void TweenEngine::PutOnPath(GameObject& object, std::span<const Vector3> points, float t) {
    PutOnPath(object.transform(), points, t);
}

void TweenEngine::PutOnPath(GameObject& object, const std::vector<Ref<Transform>>& path, float t) {
    PutOnPath(object.transform(), path, t);
}

}  // namespace quorvel
