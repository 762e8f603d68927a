// The layout helpers.
#include "ui/widgets/layout_utilities.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"

namespace quorvel {
namespace {

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
float RoundHalfToEven(float v) {
    const float down = std::floor(v);
    // floor keeps this between 0 and 1 for negative values too: -1.3 has down -2 and frac 0.7, and
    // rounds to -1.
    const float frac = v - down;
    if (frac > 0.5f) return down + 1.0f;
    if (frac < 0.5f) return down;
    // For a negative odd number fmod gives -1, which also fails the test for even: -2.5 has down
    // -3 and goes to -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

Vector2 Lerp2(Vector2 a, Vector2 b, float t) { return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

}  // namespace

void RectTransformEdges::SetDefaultScale(Transform& transform) { transform.SetLocalScale(Vector3(1, 1, 1)); }

void RectTransformEdges::SetPivotAndAnchors(RectTransform& rect, Vector2 v) {
    rect.SetPivot(v);
    rect.SetAnchorMin(v);
    rect.SetAnchorMax(v);
}

Vector2 RectTransformEdges::GetSize(const RectTransform& rect) {
    const Rect r = rect.rect();
    return Vector2(r.width, r.height);
}

float RectTransformEdges::GetWidth(const RectTransform& rect) { return rect.rect().width; }
float RectTransformEdges::GetHeight(const RectTransform& rect) { return rect.rect().height; }

void RectTransformEdges::SetPositionXY(Transform& transform, float x, float y) {
    transform.SetPosition(Vector3(x, y, transform.position().z));
}

void RectTransformEdges::SetSize(RectTransform& rect, Vector2 size) {
    const Vector2 current = GetSize(rect);
    const Vector2 d(size.x - current.x, size.y - current.y);
    const Vector2 pivot = rect.pivot();
    const Vector2 min = rect.offsetMin();
    const Vector2 max = rect.offsetMax();
    // Shares the change out by the pivot, which therefore stays in place. Going from 100 to 140
    // wide with pivot.x 0.25, the left offset moves out by 10 and the right one by 30.
    rect.SetOffsetMin(Vector2(min.x - d.x * pivot.x, min.y - d.y * pivot.y));
    rect.SetOffsetMax(Vector2(max.x + d.x * (1.0f - pivot.x), max.y + d.y * (1.0f - pivot.y)));
}

void RectTransformEdges::SetWidth(RectTransform& rect, float width) {
    // The present height is passed back in, so its difference in SetSize is 0 and only the width
    // changes.
    SetSize(rect, Vector2(width, GetHeight(rect)));
}

void RectTransformEdges::SetHeight(RectTransform& rect, float height) {
    SetSize(rect, Vector2(GetWidth(rect), height));
}

void RectTransformEdges::SetLeftEdge(RectTransform& rect, float x) {
    const Vector3 p = rect.transform().position();
    // The transform's position is where the pivot sits, and the left edge lies pivot.x widths to
    // the left of it. With pivot.x 0.25 and a width of 200, an edge wanted at 10 puts the position
    // at 60. The width is added unscaled, so this expects rectangle units to equal world units.
    SetPositionXY(rect.transform(), x + rect.pivot().x * GetWidth(rect), p.y);
}

void RectTransformEdges::SetRightEdge(RectTransform& rect, float x) {
    const Vector3 p = rect.transform().position();
    // The rest of the width lies right of the pivot: with pivot.x 0.25 and a width of 200, an edge
    // wanted at 300 puts the position at 150.
    SetPositionXY(rect.transform(), x - (1.0f - rect.pivot().x) * GetWidth(rect), p.y);
}

void RectTransformEdges::SetBottomEdge(RectTransform& rect, float y) {
    const Vector3 p = rect.transform().position();
    SetPositionXY(rect.transform(), p.x, y + rect.pivot().y * GetHeight(rect));
}

void RectTransformEdges::SetTopEdge(RectTransform& rect, float y) {
    const Vector3 p = rect.transform().position();
    // World y grows upwards, so the top edge is (1 - pivot.y) heights above the position.
    SetPositionXY(rect.transform(), p.x, y - (1.0f - rect.pivot().y) * GetHeight(rect));
}

void RectTransformEdges::SetBottomLeftCorner(RectTransform& rect, float x, float y) {
    SetPositionXY(rect.transform(), x + rect.pivot().x * GetWidth(rect), y + rect.pivot().y * GetHeight(rect));
}

void RectTransformEdges::SetTopLeftCorner(RectTransform& rect, float x, float y) {
    // Both axes are set in one move, each with the same sum as its single-edge setter.
    SetPositionXY(rect.transform(), x + rect.pivot().x * GetWidth(rect),
                  y - (1.0f - rect.pivot().y) * GetHeight(rect));
}

void RectTransformEdges::SetBottomRightCorner(RectTransform& rect, float x, float y) {
    SetPositionXY(rect.transform(), x - (1.0f - rect.pivot().x) * GetWidth(rect),
                  y + rect.pivot().y * GetHeight(rect));
}

void RectTransformEdges::SetTopRightCorner(RectTransform& rect, float x, float y) {
    SetPositionXY(rect.transform(), x - (1.0f - rect.pivot().x) * GetWidth(rect),
                  y - (1.0f - rect.pivot().y) * GetHeight(rect));
}

int CurrentScreenOrientation() { return Screen::height() > Screen::width() ? 1 : 0; }

void OrientationLayout::Awake() {
    if (!rect) rect = gameObject().GetComponent<RectTransform>();
}

void OrientationLayout::Start() {
    // Recorded in every mode, so that Update has a starting point to compare with. With
    // kOnOrientationChange nothing is applied here; the first Apply comes when the orientation
    // first differs from this one.
    lastOrientation = CurrentScreenOrientation();
    if (applyMode == kAtStart) Apply();
}

void OrientationLayout::OnEnable() {
    if (applyMode == kOnEnable) Apply();
}

void OrientationLayout::Update() {
    if (applyMode == kEveryFrame) {
        Apply();
    } else if (applyMode == kOnOrientationChange) {
        const int now = CurrentScreenOrientation();
        if (now != lastOrientation) {
            lastOrientation = now;
            Apply();
        }
    }
}

void OrientationLayout::Apply() {
    if (!rect) return;
    const EdgeFitSettings& s = settings;
    // Sizing has to come before the pinning below, because the edge setters work from the current
    // width and height. With a centred pivot, pinning the left edge at 0 while 100 wide and then
    // widening to 200 about the pivot would leave that edge at -50.
    if (s.topReference && s.bottomReference)
        RectTransformEdges::SetHeight(*rect, s.topReference->position().y - s.bottomReference->position().y);
    if (s.rightReference && s.leftReference)
        RectTransformEdges::SetWidth(*rect, s.rightReference->position().x - s.leftReference->position().x);
    if (!s.anchorRule.target || s.anchorRule.anchorMode == 0) return;
    const Vector3 p = s.anchorRule.target->position();
    switch (s.anchorRule.anchorMode) {
        case 1: RectTransformEdges::SetTopEdge(*rect, p.y); break;
        case 2: RectTransformEdges::SetBottomEdge(*rect, p.y); break;
        case 3: RectTransformEdges::SetLeftEdge(*rect, p.x); break;
        case 4: RectTransformEdges::SetRightEdge(*rect, p.x); break;
        case 5: RectTransformEdges::SetTopRightCorner(*rect, p.x, p.y); break;
        case 6: RectTransformEdges::SetBottomRightCorner(*rect, p.x, p.y); break;
        case 7: RectTransformEdges::SetTopLeftCorner(*rect, p.x, p.y); break;
        case 8: RectTransformEdges::SetBottomLeftCorner(*rect, p.x, p.y); break;
        default: break;
    }
}

void HorizontalPageLayout::Awake() {
    if (!grid) grid = gameObject().GetComponent<GridLayoutGroup>();
    if (!rect) rect = gameObject().GetComponent<RectTransform>();
    if (!scroll) scroll = gameObject().GetComponentInParent<ScrollRect>();
}

// The distance from one item to the next. Without a grid it is 0, which SnapToNearestPage and
// Update take as a reason to do nothing, and which also keeps them from dividing by zero.
float HorizontalPageLayout::Pitch() const { return grid ? grid->cellSize().x + grid->spacing().x : 0.0f; }

void HorizontalPageLayout::Start() {
    if (!grid || !rect) return;
    const float n = static_cast<float>(transform().childCount());
    const Vector2 size = rect->sizeDelta();
    // Room for the n cells and the n - 1 gaps between them, plus two spare cells: 3 children 100
    // wide with a spacing of 20 give 5 * 100 + 2 * 20 = 540. The children are counted once, here,
    // so later ones do not widen the strip.
    rect->SetSizeDelta(Vector2((n + 2.0f) * grid->cellSize().x + (n - 1.0f) * grid->spacing().x, size.y));
}

void HorizontalPageLayout::SnapToNearestPage() {
    const float pitch = Pitch();
    if (!rect || pitch <= 0.0f) return;
    // The nearest whole number of pitches: with a pitch of 120, a content x of -200 is -1.67
    // pages, which rounds to -2 and gives -240.
    const float e = RoundHalfToEven(transform().localPosition().x / pitch) * pitch;
    float limit = RectTransformEdges::GetWidth(*rect);
    if (scroll) {
        if (Ref<RectTransform> own = scroll->gameObject().GetComponent<RectTransform>())
            limit -= RectTransformEdges::GetWidth(*own);
    }
    // The content may shift to either side by half of what it has beyond the scroll view: 540 wide
    // in a view of 300 allows 120 each way.
    limit *= 0.5f;
    const float sign = e >= 0.0f ? 1.0f : -1.0f;
    // Limits the distance and then puts the sign back, so one limit serves both directions: -240
    // with a limit of 120 becomes -120. The y of 0 also draws the strip back to its base line.
    target = Vector2(sign * std::min(std::fabs(e), limit), 0.0f);
    settled = false;
}

void HorizontalPageLayout::Update() {
    const float pitch = Pitch();
    if (pitch <= 0.0f) return;
    // The share of the remaining way covered this frame, 0.25 at 60 frames per second. The cap of
    // 1 makes a long frame land on the goal instead of passing it.
    lerpFactor = std::min(15.0f * Time::deltaTime(), 1.0f);
    const float speed = scroll ? std::fabs(scroll->velocity().x) : 0.0f;
    // While the strip is unsettled and fast, the target is only aimed anew each frame; the easing
    // below takes over once the speed drops under kSnapSpeed. After StopSnapping neither happens
    // until SnapToNearestPage clears settled.
    if (speed > kSnapSpeed && !settled) SnapToNearestPage();
    if (!settled && speed < kSnapSpeed) {
        const Vector3 lp = transform().localPosition();
        Vector2 moved = Lerp2(Vector2(lp.x, lp.y), target, lerpFactor);
        const float dx = moved.x - target.x;
        const float dy = moved.y - target.y;
        // Each step covers only part of the distance, so the last bit is closed by hand; settled
        // then stops Update from moving the content.
        if (std::sqrt(dx * dx + dy * dy) < 0.001f) {
            moved = target;
            settled = true;
        }
        transform().SetLocalPosition(Vector3(moved.x, moved.y, 0.0f));
    }
    // The sign flips because the content moves against its items: with the content at x -240, the
    // child at local x 240 is the centred one.
    const float centre = -RoundHalfToEven(transform().localPosition().x / pitch) * pitch;
    for (Transform* child : transform().children()) {
        // An exact comparison of floats: a child is enlarged only if its local x is this very
        // multiple of the pitch, so the items have to sit on whole pitches from the strip's
        // origin.
        const float goal = child->localPosition().x == centre ? kCentredScale : 1.0f;
        const Vector3 s = child->localScale();
        // Width and height ease towards the goal, depth always towards 1. With a factor of 0.25, a
        // newly centred item goes from 1 to 1.125 in its first frame, and one that has left the
        // centre shrinks back the same way.
        child->SetLocalScale(Vector3(s.x + (goal - s.x) * lerpFactor, s.y + (goal - s.y) * lerpFactor,
                                     s.z + (1.0f - s.z) * lerpFactor));
    }
}

}  // namespace quorvel
