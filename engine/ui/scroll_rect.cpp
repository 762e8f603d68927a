// Scroll rect: bounds in the viewport's space, dragging with a rubber band, wheel scrolling, and the
// late-update motion (inertia, spring, clamp).
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace quorvel {

namespace {

// Moves a content rectangle within a view by drag, wheel, scrollbar or leftover velocity, by
// writing the content's anchored position. The bounds of both are cached in contentBounds_ and
// viewBounds_, in the view's space; CalculateOffset reads that cache, so UpdateBounds must run
// before it. Input handlers place the content at once, while LateUpdate applies glide, spring and
// clamp, then compares with its previous pass to refresh the scrollbars and raise onValueChanged.
// Scrollbar input arrives through SetNormalized, the inverse of Normalized.
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Min(const Rect& r, int axis) {
    return axis == 0 ? r.xMin() : r.yMin();
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

// How far the content goes when pulled `over` units past an end of a view `size` long: less and less.
float RubberDelta(float over, float size) {
    // The curve starts with a slope of 0.55 and flattens, so the result approaches size however
    // far the pull goes. With size 200 and over 100 the inner term is 0.275 and the result about
    // 43; over -100 gives about -43.
    return (1.0f - (1.0f / ((std::fabs(over) * 0.55f / size) + 1.0f))) * size * Mathf::Sign(over);
}

}  // namespace

RectTransform* ScrollRect::view() const {
    // Without a viewport the object's own rect transform serves, and that may be missing, so
    // callers test the result for null.
    if (viewport_) return viewport_.get();
    return RectTransform::Of(gameObject());
}

void ScrollRect::SetHorizontalScrollbar(Ref<Scrollbar> bar) {
    // The old bar is unhooked before the reference is replaced, or it would go on moving this
    // content.
    if (horizontalScrollbar_) horizontalScrollbar_->onValueChanged.Remove(this, &ScrollRect::OnHorizontalBar);
    horizontalScrollbar_ = std::move(bar);
    // While inactive, nothing is hooked up here: OnEnable does it, paired with the removal in
    // OnDisable.
    if (horizontalScrollbar_ && isActiveAndEnabled())
        horizontalScrollbar_->onValueChanged.Add(this, &ScrollRect::OnHorizontalBar);
}

void ScrollRect::SetVerticalScrollbar(Ref<Scrollbar> bar) {
    if (verticalScrollbar_) verticalScrollbar_->onValueChanged.Remove(this, &ScrollRect::OnVerticalBar);
    verticalScrollbar_ = std::move(bar);
    if (verticalScrollbar_ && isActiveAndEnabled())
        verticalScrollbar_->onValueChanged.Add(this, &ScrollRect::OnVerticalBar);
}

void ScrollRect::OnEnable() {
    if (horizontalScrollbar_) horizontalScrollbar_->onValueChanged.Add(this, &ScrollRect::OnHorizontalBar);
    if (verticalScrollbar_) verticalScrollbar_->onValueChanged.Add(this, &ScrollRect::OnVerticalBar);
}

void ScrollRect::OnDisable() {
    Unbind();
    // A drag or glide cut short by disabling must not carry on when the object is enabled again.
    dragging_ = scrolling_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::Unbind() {
    if (horizontalScrollbar_) horizontalScrollbar_->onValueChanged.Remove(this, &ScrollRect::OnHorizontalBar);
    if (verticalScrollbar_) verticalScrollbar_->onValueChanged.Remove(this, &ScrollRect::OnVerticalBar);
}

// --- bounds ---------------------------------------------------------------------------------------

void ScrollRect::UpdateBounds() const {
    RectTransform* v = view();
    viewBounds_ = v ? v->rect() : Rect();
    // The content box is emptied so that no box from an earlier content stays in the cache.
    if (!content_ || !v) {
        contentBounds_ = Rect();
        return;
    }
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (const Vector3& corner : content_->GetWorldCorners()) {
        // Going through world space takes in scale and rotation between content and view; the
        // result is the axis-aligned box around the four corners.
        const Vector3 p = v->transform().InverseTransformPoint(corner);
        x0 = first ? p.x : std::min(x0, p.x);
        x1 = first ? p.x : std::max(x1, p.x);
        y0 = first ? p.y : std::min(y0, p.y);
        y1 = first ? p.y : std::max(y1, p.y);
        first = false;
    }
    // Content smaller than the view counts as view-sized, placed by its pivot, so it rests inside.
    const Vector2 pivot = content_->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float& lo = axis == 0 ? x0 : y0;
        float& hi = axis == 0 ? x1 : y1;
        const float excess = Size(viewBounds_, axis) - (hi - lo);
        if (excess > 0.0f) {
            // Example: a view at -50..50 and content at 10..50 with pivot 1 leave an excess of 60,
            // a shift of -30 and a centre of 0, so the box becomes -50..50 and content hanging at
            // the top needs no correction.
            const float shift = -excess * (At(pivot, axis) - 0.5f);
            const float centre = (lo + hi) * 0.5f + shift;
            lo = centre - Size(viewBounds_, axis) * 0.5f;
            hi = centre + Size(viewBounds_, axis) * 0.5f;
        }
    }
    contentBounds_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect ScrollRect::contentBounds() const {
    UpdateBounds();
    return contentBounds_;
}

Rect ScrollRect::viewBounds() const {
    UpdateBounds();
    return viewBounds_;
}

// Tests the cached bounds as if shifted by delta and moves nothing. A disabled axis yields 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == ScrollMovementType::Unrestricted) return offset;
    float minX = contentBounds_.xMin(), maxX = contentBounds_.xMax();
    float minY = contentBounds_.yMin(), maxY = contentBounds_.yMax();
    if (horizontal_) {
        minX += delta.x;
        maxX += delta.x;
        // With the view at 0..100 and the shifted content at 20..320, the gap at the left gives an
        // offset of -20.
        if (minX > viewBounds_.xMin())
            offset.x = viewBounds_.xMin() - minX;
        else if (maxX < viewBounds_.xMax())
            offset.x = viewBounds_.xMax() - maxX;
    }
    if (vertical_) {
        minY += delta.y;
        maxY += delta.y;
        // Lists hang from the top: the top edge is settled first.
        if (maxY < viewBounds_.yMax())
            offset.y = viewBounds_.yMax() - maxY;
        else if (minY > viewBounds_.yMin())
            offset.y = viewBounds_.yMin() - minY;
    }
    return offset;
}

// --- normalised positions -------------------------------------------------------------------------

float ScrollRect::Normalized(int axis) const {
    UpdateBounds();
    const float hidden = Size(contentBounds_, axis) - Size(viewBounds_, axis);
    // Small content was widened to the view's size in UpdateBounds, so the division below would be
    // by zero; the answer is then one end or the other.
    if (hidden <= 0.0f) return Min(viewBounds_, axis) > Min(contentBounds_, axis) ? 1.0f : 0.0f;
    // With the view at 0..100 and the content at -200..100, 200 of the 200 hidden units lie below
    // the view, which gives 1. Content pulled past an end gives a value outside 0..1.
    return (Min(viewBounds_, axis) - Min(contentBounds_, axis)) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(1);
}

void ScrollRect::SetNormalized(float value, int axis) {
    // NaN or infinity would spoil the anchored position. Finite values outside 0..1 are accepted
    // and place the content past an end.
    if (!content_ || !std::isfinite(value)) return;
    UpdateBounds();
    const float hidden = Size(contentBounds_, axis) - Size(viewBounds_, axis);
    // Solves Normalized for the content's minimum: a view starting at 0, 200 hidden units and a
    // value of 0.25 ask for a minimum of -50.
    const float wantedMin = Min(viewBounds_, axis) - value * hidden;
    const float delta = wantedMin - Min(contentBounds_, axis);
    // A difference this small counts as already there, and the velocity is kept.
    if (std::fabs(delta) <= 0.01f) return;
    Vector2 p = content_->anchoredPosition();
    At(p, axis) += delta;
    content_->SetAnchoredPosition(p);
    // Leftover velocity would carry the content off the requested position in the next LateUpdate.
    At(velocity_, axis) = 0.0f;
    UpdateBounds();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(value, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(value, 1);
}
void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalized(value.x, 0);
    SetNormalized(value.y, 1);
}

// Needs content_ to be set; the callers check it. A disabled axis keeps its current coordinate
// here, so callers may compute both axes freely.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    const Vector2 current = content_->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (position == current) return;
    content_->SetAnchoredPosition(position);
    UpdateBounds();
}

// --- input ----------------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* v = view();
    if (!isActiveAndEnabled() || !content_ || !v) return;
    UpdateBounds();
    // On failure dragging_ is not set, so this gesture cannot start moving the content.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData.position, pointerStart_))
        return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* v = view();
    if (!dragging_ || !isActiveAndEnabled() || !content_ || !v) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData.position, local)) return;
    UpdateBounds();
    // Counting from the start of the drag, not from the last event, keeps the rubber band's
    // shortening from piling up event by event.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType_ == ScrollMovementType::Elastic) {
        // The position now sits exactly at the end and offset points back inside, so subtracting
        // lets the content out again: pulled 100 past the end of a 200 view, it shows about 43
        // past it.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // velocity_ stays as LateUpdate measured it during the drag; with inertia on, the content
    // glides on from it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // The wheel turned away from the user brings the start of the list into view.
    delta.y = -delta.y;
    if (vertical_ && !horizontal_) {
        // The stronger component drives the one enabled axis, so a sideways wheel also scrolls a
        // vertical list: (3, -1) becomes (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType_ == ScrollMovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    scrolling_ = true;
    SetContentAnchoredPosition(position);
}

// --- motion ---------------------------------------------------------------------------------------

void ScrollRect::LateUpdate() {
    if (!content_) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    // During a drag OnDrag places the content, so spring and glide must not compete with it.
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        const Vector2 current = content_->anchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity_, axis);
            if (movementType_ == ScrollMovementType::Elastic && At(offset, axis) != 0.0f) {
                // A wheel step in this frame triples the smoothing time, 0.1 becoming 0.3, so the
                // spring pulls less hard against the wheel.
                const float smooth = scrolling_ ? elasticity_ * 3.0f : elasticity_;
                // The velocity goes in and comes back through v, so the spring takes over the
                // speed the content already had.
                At(position, axis) = Mathf::SmoothDamp(
                    At(current, axis), At(current, axis) + At(offset, axis), v, smooth, Mathf::Infinity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (inertia_) {
                // The power makes the decay independent of the frame rate: at a rate of 0.135,
                // 1000 units per second fall to about 367 in half a second, however many frames
                // that takes. Decay alone would not reach zero, hence the cut-off below 1.
                v *= std::pow(decelerationRate_, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                At(position, axis) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        if (movementType_ == ScrollMovementType::Clamped) {
            // The cached bounds still describe the position before this step, so the step itself
            // is passed as the delta.
            offset = CalculateOffset(position - current);
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    const Vector2 now = content_->anchoredPosition();
    if (dragging_ && inertia_ && dt > 0.0f && hasPrev_) {
        // A move is recorded in prevPosition_ by the block below, so this is the speed over one
        // frame. Blending by ten times dt, a fifth at 0.02 seconds, evens out jitter before the
        // release.
        const Vector2 measured = (now - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, measured, dt * 10.0f);
    }
    // The first pass has nothing to compare with, so scrollbars and listeners get the starting
    // state.
    if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        now != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged.Raise(normalizedPosition());
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        // The position was read before the event, so a listener that moves the content causes
        // another change in the next pass.
        prevPosition_ = now;
        hasPrev_ = true;
    }
    scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (horizontalScrollbar_) {
        const float w = contentBounds_.width;
        // Pulling past an end shrinks the handle: a view of 100, content of 400 and an offset of
        // 20 give 0.2 instead of 0.25.
        horizontalScrollbar_->SetSize(w > 0.0f ? Mathf::Clamp01((viewBounds_.width - std::fabs(offset.x)) / w)
                                               : 1.0f);
        // A notification would come back through OnHorizontalBar into SetNormalized, which can
        // stop the glide.
        horizontalScrollbar_->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (verticalScrollbar_) {
        const float h = contentBounds_.height;
        verticalScrollbar_->SetSize(h > 0.0f ? Mathf::Clamp01((viewBounds_.height - std::fabs(offset.y)) / h)
                                             : 1.0f);
        verticalScrollbar_->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

}  // namespace quorvel
