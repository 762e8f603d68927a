// The kinds that move the host's transform: travel (straight, by an offset, along a path), resize, turn,
// face, jitter and kick. Start values are read from the host when the tween first starts.
#include <cmath>

#include "engine/random/random.h"
#include "fx/tween/tween_checks.h"
#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace K = TweenKey;

namespace {

// The per-axis keys, or zero where absent.
Vector3 AxisKeys(const TweenArgs& t) {
    return {ReadNumber(t, K::kValX, 0.0f), ReadNumber(t, K::kValY, 0.0f), ReadNumber(t, K::kValZ, 0.0f)};
}

// A whole vector under the extent key takes precedence; when it is absent, callers fall back to
// the per-axis keys.
std::optional<Vector3> Extent(const TweenArgs& t) {
    if (const Vector3* v = t.Get<Vector3>(K::kExtent)) return *v;
    return std::nullopt;
}

// Takes AngleLerp at fraction 1 on each axis, so the end that is stored, eased to and measured for
// pace is the one AngleLerp itself arrives at from start.
Vector3 AngleLerpEnd(const Vector3& start, const Vector3& end) {
    return {TweenEngine::AngleLerp(start.x, end.x, 1.0f), TweenEngine::AngleLerp(start.y, end.y, 1.0f),
            TweenEngine::AngleLerp(start.z, end.z, 1.0f)};
}

// Holds the host at the orientation it started with while it moves along its own axes, so that the
// facepoint follower's turning does not bend its way; gives the turned orientation back afterwards.
class StartOrientation {
  public:
    // Without a facepoint the guard does nothing at all: turned_ stays unset and the destructor
    // leaves the host alone.
    StartOrientation(Transform& host, bool facing, const Vector3& start) : host_(host), facing_(facing) {
        if (!facing_) return;
        turned_ = host_.eulerAngles();
        host_.SetEulerAngles(start);
    }
    // Runs at the closing brace of the inner block in the steps, so the turned orientation is back
    // before HandOverPosition is called.
    ~StartOrientation() {
        if (facing_) host_.SetEulerAngles(turned_);
    }
    // A copy would write the turned orientation back a second time, possibly after the host had
    // moved on.
    StartOrientation(const StartOrientation&) = delete;
    StartOrientation& operator=(const StartOrientation&) = delete;

  private:
    // A reference, so the host must outlive the guard; the steps keep the guard in a local scope.
    Transform& host_;
    bool facing_;
    Vector3 turned_;
};

}  // namespace

// --- travel -----------------------------------------------------------------------------------------------

void TweenEngine::GenerateTravelPath() {
    // A missing route becomes an empty one and fails the same length test as a route that is too
    // short.
    std::vector<Vector3> route = ReadRoute(*args_).value_or(std::vector<Vector3>{});
    if (route.size() < 2) {
        GameLog::Error("TweenEngine: a path tween on '" + gameObject().name() + "' needs two points or more");
        // pathSpline_ is not filled on this way out, and ApplyTravelPath dereferences it, so no
        // step may run after this.
        Retire(*this);
        return;
    }
    const Vector3 here = hostTransform_->position();
    // Slots beyond the route itself: one control at each end, plus one for the host's position
    // when the path starts from there. With three route points and the host elsewhere, c has 6
    // slots: c[1] is here, c[2] to c[4] the route, c[0] and c[5] the controls. A host already on
    // the first point adds no slot, which avoids a section of zero length.
    std::size_t lead = 2;
    if (here != route.front() && ReadFlag(*args_, K::kRouteFromHere, true)) lead = 3;
    std::vector<Vector3> c(lead + route.size());
    std::size_t at = 1;
    if (lead == 3) c[at++] = here;
    for (const Vector3& p : route)
        c[at++] = p;
    const std::size_t n = c.size();
    // Each end control mirrors its inner neighbour through the end point: with c[1] at 0 and c[2]
    // at 4, c[0] becomes -4. This needs the points in c to be filled in first.
    c[0] = c[1] + (c[1] - c[2]);
    c[n - 1] = c[n - 2] + (c[n - 2] - c[n - 3]);
    // When the curve ends where it begins, the controls are the real neighbours across the joint
    // instead. The test uses c[1], so a closed route entered from another position keeps its
    // mirrored ends.
    if (c[1] == c[n - 2]) {
        c[0] = c[n - 3];
        c[n - 1] = c[2];
    }
    vectors_ = c;
    pathSpline_.emplace(c);
    if (args_->Contains(K::kPace)) ApplyPace(MeasurePath(c));
}

void TweenEngine::ApplyTravelPath() {
    // Read in world space before the move, whichever space the step writes in; afterwards the old
    // position is lost.
    preUpdate_ = hostTransform_->position();
    // Easings that swing outside 0..1 are held at the ends here, since the spline would
    // extrapolate beyond the path. The fraction counts sections evenly, so a long section is
    // crossed faster than a short one.
    const float t = Mathf::Clamp01(easeFunction_(0.0f, 1.0f, percentage_));
    const Vector3 p = pathSpline_->Interp(t);
    if (useLocal_)
        hostTransform_->SetLocalPosition(p);
    else
        hostTransform_->SetPosition(p);
    if (ReadFlag(*args_, K::kFaceRoute, false)) {
        const float lead = ReadNumber(*args_, K::kRouteLead, TweenDefaults::kRouteLead);
        // The face point is the curve point a little later in the tween, eased the same way: at
        // percentage 0.5 with a lead of 0.1 it is the point for 0.6. The Min keeps the easing
        // input at 1 near the end.
        const float ahead = Mathf::Clamp01(easeFunction_(0.0f, 1.0f, Mathf::Min(1.0f, percentage_ + lead)));
        args_->Set(K::kFacePoint, pathSpline_->Interp(ahead));
    }
    HandOverPosition();
}

void TweenEngine::GenerateTravelAbsolute() {
    const Vector3 start = useLocal_ ? hostTransform_->localPosition() : hostTransform_->position();
    // Slots: 0 the start, 1 the end, 2 the value of the current step.
    vectors_.assign(3, start);
    vectors_[1] = ReadTarget(*args_, K::kPlace, start, WorldPositionOf);
    // The destination is fixed, so the face point is set once here, while a path tween moves it at
    // every step.
    if (ReadFlag(*args_, K::kFaceRoute, false)) args_->Set(K::kFacePoint, vectors_[1]);
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::ApplyTravelAbsolute() {
    preUpdate_ = hostTransform_->position();
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    // The last step writes the stored end itself, so neither rounding nor the easing's final value
    // can leave the host beside it.
    const Vector3& p = AtEnd() ? vectors_[1] : vectors_[2];
    if (useLocal_)
        hostTransform_->SetLocalPosition(p);
    else
        hostTransform_->SetPosition(p);
    HandOverPosition();
}

void TweenEngine::GenerateTravelOffset() {
    const Vector3 here = hostTransform_->position();
    // Slots: 0 the start, 1 the end, 2 the eased value now, 3 the eased value already applied, 4
    // the starting angles. Slot 3 has to begin equal to the start, or the first step would jump by
    // the difference.
    vectors_.assign(5, here);
    vectors_[4] = hostTransform_->eulerAngles();
    if (std::optional<Vector3> extent = Extent(*args_))
        vectors_[1] = vectors_[0] + *extent;
    else
        vectors_[1] = vectors_[0] + AxisKeys(*args_);
    if (ReadFlag(*args_, K::kFaceRoute, false)) args_->Set(K::kFacePoint, vectors_[1]);
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::ApplyTravelOffset() {
    preUpdate_ = hostTransform_->position();
    {
        const StartOrientation held(*hostTransform_, args_->Contains(K::kFacePoint), vectors_[4]);
        vectors_[2] = Ease(vectors_[0], vectors_[1]);
        // Only the change since the last step is applied, so other motion of the host is kept.
        // From 2 to 6 with eased values 3 and then 5, the host moves by 1 and then by 2. The guard
        // must be in place before this, as Translate may work along the host's own axes.
        hostTransform_->Translate(vectors_[2] - vectors_[3], coordSpace_);
        vectors_[3] = vectors_[2];
    }
    HandOverPosition();
}

// --- resize -----------------------------------------------------------------------------------------------

void TweenEngine::GenerateResizeAbsolute() {
    const Vector3 start = hostTransform_->localScale();
    // The same three slots in all the resize kinds, start, end and current, which is why they can
    // share ApplyResize.
    vectors_.assign(3, start);
    vectors_[1] = ReadTarget(*args_, K::kScaling, start, LocalScaleOf);
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::GenerateResizeMultiple() {
    const Vector3 start = hostTransform_->localScale();
    vectors_.assign(3, start);
    if (std::optional<Vector3> extent = Extent(*args_)) {
        vectors_[1] = Vector3::Scale(start, *extent);
    } else {
        // vectors_[1] still holds the start scale, so an axis without a key is multiplied by 1 and
        // keeps its size: (2, 2, 2) with only y given as 3 ends at (2, 6, 2).
        vectors_[1].x *= ReadNumber(*args_, K::kValX, 1.0f);
        vectors_[1].y *= ReadNumber(*args_, K::kValY, 1.0f);
        vectors_[1].z *= ReadNumber(*args_, K::kValZ, 1.0f);
    }
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::GenerateResizeOffset() {
    const Vector3 start = hostTransform_->localScale();
    vectors_.assign(3, start);
    vectors_[1] = start + Extent(*args_).value_or(AxisKeys(*args_));
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::ApplyResize() {
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    hostTransform_->SetLocalScale(AtEnd() ? vectors_[1] : vectors_[2]);
}

// --- turn and face
// ------------------------------------------------------------------------------------------

void TweenEngine::GenerateTurnAbsolute() {
    const Vector3 start = useLocal_ ? hostTransform_->localEulerAngles() : hostTransform_->eulerAngles();
    vectors_.assign(3, start);
    // The end goes through AngleLerpEnd because the steps ease plain components and know nothing
    // of angles wrapping round.
    vectors_[1] = AngleLerpEnd(start, ReadTarget(*args_, K::kAngles, start, WorldAnglesOf));
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::GenerateTurnOffset() {
    const Vector3 start = hostTransform_->eulerAngles();
    // A fourth slot, beginning at the start angles, remembers what ApplyTurnRelative has already
    // applied.
    vectors_.assign(4, start);
    // Deliberately not passed through AngleLerpEnd, so an offset above a full turn survives: 10
    // plus 720 gives an end of 730 and two whole turns.
    vectors_[1] = start + Extent(*args_).value_or(AxisKeys(*args_));
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::GenerateTurnMultiple() {
    const Vector3 start = hostTransform_->eulerAngles();
    vectors_.assign(4, start);
    // The amounts are in whole turns: 0.25 on an axis that starts at 30 ends at 120.
    vectors_[1] = start + Extent(*args_).value_or(AxisKeys(*args_)) * 360.0f;
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::ApplyTurnAbsolute() {
    preUpdate_ = hostTransform_->eulerAngles();
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    const Quaternion q = Quaternion::Euler(AtEnd() ? vectors_[1] : vectors_[2]);
    if (useLocal_)
        hostTransform_->SetLocalRotation(q);
    else
        hostTransform_->SetRotation(q);
    HandOverRotation();
}

void TweenEngine::ApplyTurnRelative() {
    preUpdate_ = hostTransform_->eulerAngles();
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    // Turns by the difference from the last step, then records the new value; without that record,
    // each step would add the whole turn so far again.
    hostTransform_->Rotate(vectors_[2] - vectors_[3], coordSpace_);
    vectors_[3] = vectors_[2];
    HandOverRotation();
}

void TweenEngine::GenerateFace() {
    const Vector3 start = hostTransform_->eulerAngles();
    vectors_.assign(3, start);
    // Slot 1 still equals the start here, and the tween is retired before the host has been
    // turned.
    if (!args_->Contains(K::kFacePoint)) {
        GameLog::Error("TweenEngine: a face tween on '" + gameObject().name() + "' has no 'facepoint'");
        Retire(*this);
        return;
    }
    // Finds the wanted angles by really turning the host and reading them back, so the start must
    // be saved before this and restored after it. The point is looked at once only; ApplyFace
    // keeps easing to the angles found here even if the target moves.
    LookAtFacePoint(*hostTransform_, *args_);
    const Vector3 looking = hostTransform_->eulerAngles();
    hostTransform_->SetEulerAngles(start);  // nothing shows until the steps turn it
    vectors_[1] = AngleLerpEnd(start, LockToAxis(*args_, looking, start));
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::ApplyFace() {
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    const Quaternion q = Quaternion::Euler(vectors_[2]);
    if (useLocal_)
        hostTransform_->SetLocalRotation(q);
    else
        hostTransform_->SetRotation(q);
}

// --- jitter
// -------------------------------------------------------------------------------------------------

void TweenEngine::GenerateDisturbance(Vector3 rest, std::size_t slots) {
    // Slots: 0 the rest value, 1 the amplitude, 2 the current offset; further ones belong to the
    // kind. At least three are needed. The zero fill matters to the kicks, whose slot 3 is the
    // offset already applied and must begin at nothing.
    vectors_.assign(slots, Vector3::zero());
    vectors_[0] = rest;
    vectors_[1] = Extent(*args_).value_or(AxisKeys(*args_));  // the amplitude
}

void TweenEngine::GenerateJitterPosition() {
    // Under useLocal the rest position is a local one, as the steps write it back.
    GenerateDisturbance(useLocal_ ? hostTransform_->localPosition() : hostTransform_->position(), 4);
    // Slot 3 is free for the starting angles because a position jitter is written from the rest
    // value and needs no record of the last offset.
    vectors_[3] = hostTransform_->eulerAngles();
}

void TweenEngine::GenerateJitterRotation() {
    GenerateDisturbance(hostTransform_->eulerAngles(), 3);
}

void TweenEngine::GenerateJitterScale() {
    GenerateDisturbance(hostTransform_->localScale(), 3);
}

void TweenEngine::JitterOffsets() {
    // The amplitude shrinks to nothing by the end of the pass; three draws, x then y then z.
    const float f = 1.0f - percentage_;
    const Vector3& a = vectors_[1];
    // With an amplitude of 2 at percentage 0.25, the offset is drawn from -1.5 to 1.5. At
    // percentage 1 the range is empty, so the host lands on its rest value.
    vectors_[2].x = Random::Range(-a.x * f, a.x * f);
    vectors_[2].y = Random::Range(-a.y * f, a.y * f);
    vectors_[2].z = Random::Range(-a.z * f, a.z * f);
}

void TweenEngine::ApplyJitterPosition() {
    preUpdate_ = hostTransform_->position();
    {
        const StartOrientation held(*hostTransform_, args_->Contains(K::kFacePoint), vectors_[3]);
        JitterOffsets();
        if (useLocal_)
            hostTransform_->SetLocalPosition(vectors_[0] + vectors_[2]);
        else
            hostTransform_->SetPosition(vectors_[0] + vectors_[2]);
    }
    HandOverPosition();
}

void TweenEngine::ApplyJitterRotation() {
    preUpdate_ = hostTransform_->eulerAngles();
    // Back to the rest angles first, so that each step's random turn is made from rest and the
    // turns do not pile up.
    hostTransform_->SetEulerAngles(vectors_[0]);
    JitterOffsets();
    hostTransform_->Rotate(vectors_[2], coordSpace_);
    HandOverRotation();
}

void TweenEngine::ApplyJitterScale() {
    JitterOffsets();
    hostTransform_->SetLocalScale(vectors_[0] + vectors_[2]);
}

// --- kick -----------------------------------------------------------------------------------------------

void TweenEngine::GenerateKickPosition() {
    // Five slots: slot 3 is the offset already applied, which moves the starting angles to slot 4.
    GenerateDisturbance(hostTransform_->position(), 5);
    vectors_[4] = hostTransform_->eulerAngles();
}

void TweenEngine::GenerateKickRotation() {
    GenerateDisturbance(hostTransform_->eulerAngles(), 4);
}

void TweenEngine::GenerateKickScale() {
    // Three slots are enough, since ApplyKickScale writes rest plus offset and never needs the
    // previous offset.
    GenerateDisturbance(hostTransform_->localScale(), 3);
}

void TweenEngine::KickOffsets() {
    const Vector3& a = vectors_[1];
    // KickCurve is called only for axes with an amplitude; the others get an offset of exactly 0.
    vectors_[2] = {a.x != 0.0f ? KickCurve(a.x, percentage_) : 0.0f,
                   a.y != 0.0f ? KickCurve(a.y, percentage_) : 0.0f,
                   a.z != 0.0f ? KickCurve(a.z, percentage_) : 0.0f};
}

void TweenEngine::ApplyKickPosition() {
    preUpdate_ = hostTransform_->position();
    {
        const StartOrientation held(*hostTransform_, args_->Contains(K::kFacePoint), vectors_[4]);
        KickOffsets();
        // By the change since the last frame, so other motion of the host adds to the kick.
        hostTransform_->Translate(vectors_[2] - vectors_[3], coordSpace_);
        vectors_[3] = vectors_[2];
    }
    HandOverPosition();
}

void TweenEngine::ApplyKickRotation() {
    preUpdate_ = hostTransform_->eulerAngles();
    KickOffsets();
    // Applied as a change, like the position kick: offsets of 5 and then 3 turn the host by 5 and
    // then by -2.
    hostTransform_->Rotate(vectors_[2] - vectors_[3], coordSpace_);
    vectors_[3] = vectors_[2];
    HandOverRotation();
}

void TweenEngine::ApplyKickScale() {
    KickOffsets();
    hostTransform_->SetLocalScale(vectors_[0] + vectors_[2]);
}

}  // namespace quorvel
