// Debug drawing of paths: straight segments or the smoothed curve as gizmo lines; the handle forms draw
// nothing and say so.
#include "engine/render/gizmos.h"
#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Chosen by the public forms and passed down unchanged. Gizmo draws each line; Handle logs an
// error in its place.
enum class Mode { Gizmo, Handle };

// Joins neighbouring points, so four points give three lines and a single point gives none. The
// test is written as i + 1 < size because size() - 1 would wrap round on an empty span.
void DrawSegments(std::span<const Vector3> points, Color colour, Mode mode) {
    Gizmos::SetColor(colour);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (mode == Mode::Gizmo)
            Gizmos::DrawLine(points[i], points[i + 1]);
        else
            GameLog::Error("TweenEngine: path handles are drawn in the editor only; segment skipped");
    }
}

// Walks the curve through the points in equal steps of its parameter and joins the samples with
// short lines.
void DrawSmoothedPath(std::span<const Vector3> points, Color colour, Mode mode) {
    const std::vector<Vector3> controls = TweenEngine::MakeControlPoints(points);
    // Without control points there is no curve to sample, so PathPoint is not called.
    if (controls.empty()) return;
    Vector3 previous = TweenEngine::PathPoint(controls, 0.0f);
    Gizmos::SetColor(colour);
    // Twenty pieces for each point given: three points make 60 pieces, with k / pieces running
    // from 1/60 to exactly 1, so the last piece ends at the end of the curve. In Handle mode that
    // is also the number of errors logged.
    const int pieces = static_cast<int>(points.size()) * 20;
    for (int k = 1; k <= pieces; ++k) {
        const Vector3 current =
            TweenEngine::PathPoint(controls, static_cast<float>(k) / static_cast<float>(pieces));
        if (mode == Mode::Gizmo)
            Gizmos::DrawLine(current, previous);
        else
            GameLog::Error("TweenEngine: path handles are drawn in the editor only; piece skipped");
        // Each piece starts where the one before ended, which keeps the curve unbroken.
        previous = current;
    }
}

// The transforms' world positions now; false (with an error) when one is gone.
bool Positions(const std::vector<Ref<Transform>>& path, std::vector<Vector3>& out) {
    out.clear();
    out.reserve(path.size());
    for (const Ref<Transform>& t : path) {
        if (!t) {
            GameLog::Error("TweenEngine: a path to draw holds a missing or destroyed transform");
            // `out` may hold the positions before the gap at this point, so callers must not use
            // it after false.
            return false;
        }
        out.push_back(t->position());
    }
    return true;
}

// The two overloads bring plain points and transforms to the same drawing code. An empty list
// draws nothing and logs nothing.
void Lines(std::span<const Vector3> points, Color colour, Mode mode) {
    if (!points.empty()) DrawSegments(points, colour, mode);
}
void Lines(const std::vector<Ref<Transform>>& path, Color colour, Mode mode) {
    std::vector<Vector3> points;
    // One missing transform cancels the whole drawing, not just the segments next to it.
    if (!path.empty() && Positions(path, points)) DrawSegments(points, colour, mode);
}
void Curve(std::span<const Vector3> points, Color colour, Mode mode) {
    if (!points.empty()) DrawSmoothedPath(points, colour, mode);
}
// Positions are read afresh on every call, so the curve follows transforms that move between
// calls.
void Curve(const std::vector<Ref<Transform>>& path, Color colour, Mode mode) {
    std::vector<Vector3> points;
    if (!path.empty() && Positions(path, points)) DrawSmoothedPath(points, colour, mode);
}

// Used by the public forms that take no colour.
constexpr Color kDefault = TweenDefaults::kGizmoColour;

}  // namespace

// The public forms below only pick colour and mode. DrawLine and DrawLineGizmos do the same thing.
void TweenEngine::DrawLine(std::span<const Vector3> points) {
    Lines(points, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawLine(std::span<const Vector3> points, Color colour) {
    Lines(points, colour, Mode::Gizmo);
}
void TweenEngine::DrawLine(const std::vector<Ref<Transform>>& path) {
    Lines(path, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawLine(const std::vector<Ref<Transform>>& path, Color colour) {
    Lines(path, colour, Mode::Gizmo);
}
void TweenEngine::DrawLineGizmos(std::span<const Vector3> points) {
    Lines(points, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawLineGizmos(std::span<const Vector3> points, Color colour) {
    Lines(points, colour, Mode::Gizmo);
}
void TweenEngine::DrawLineGizmos(const std::vector<Ref<Transform>>& path) {
    Lines(path, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawLineGizmos(const std::vector<Ref<Transform>>& path, Color colour) {
    Lines(path, colour, Mode::Gizmo);
}
// Handle forms still walk the points and check the transforms, so a missing one is reported here
// as well.
void TweenEngine::DrawLineHandles(std::span<const Vector3> points) {
    Lines(points, kDefault, Mode::Handle);
}
void TweenEngine::DrawLineHandles(std::span<const Vector3> points, Color colour) {
    Lines(points, colour, Mode::Handle);
}
void TweenEngine::DrawLineHandles(const std::vector<Ref<Transform>>& path) {
    Lines(path, kDefault, Mode::Handle);
}
void TweenEngine::DrawLineHandles(const std::vector<Ref<Transform>>& path, Color colour) {
    Lines(path, colour, Mode::Handle);
}
// The path forms mirror the line forms but go through Curve, so the points are joined by the
// smoothed curve.
void TweenEngine::DrawPath(std::span<const Vector3> points) {
    Curve(points, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawPath(std::span<const Vector3> points, Color colour) {
    Curve(points, colour, Mode::Gizmo);
}
void TweenEngine::DrawPath(const std::vector<Ref<Transform>>& path) {
    Curve(path, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawPath(const std::vector<Ref<Transform>>& path, Color colour) {
    Curve(path, colour, Mode::Gizmo);
}
void TweenEngine::DrawPathGizmos(std::span<const Vector3> points) {
    Curve(points, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawPathGizmos(std::span<const Vector3> points, Color colour) {
    Curve(points, colour, Mode::Gizmo);
}
void TweenEngine::DrawPathGizmos(const std::vector<Ref<Transform>>& path) {
    Curve(path, kDefault, Mode::Gizmo);
}
void TweenEngine::DrawPathGizmos(const std::vector<Ref<Transform>>& path, Color colour) {
    Curve(path, colour, Mode::Gizmo);
}
// Logs one error per curve piece, so far more than DrawLineHandles does for the same points.
void TweenEngine::DrawPathHandles(std::span<const Vector3> points) {
    Curve(points, kDefault, Mode::Handle);
}
void TweenEngine::DrawPathHandles(std::span<const Vector3> points, Color colour) {
    Curve(points, colour, Mode::Handle);
}
void TweenEngine::DrawPathHandles(const std::vector<Ref<Transform>>& path) {
    Curve(path, kDefault, Mode::Handle);
}
void TweenEngine::DrawPathHandles(const std::vector<Ref<Transform>>& path, Color colour) {
    Curve(path, colour, Mode::Handle);
}

}  // namespace quorvel
