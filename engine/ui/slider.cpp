// Slider and scrollbar values, their visuals and their pointer and navigation handling.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {

// Turns pointer and navigation input into the value of a slider or scrollbar and shows that value
// through the anchors of the fill and handle. Input handlers work out a new value and pass it to
// SetValue, which goes through Set: limit the value, stop if nothing changed, store it, move the
// visuals, then raise onValueChanged. Setters that alter the range, direction or rectangles call
// UpdateVisuals themselves, because Set returns early on an unchanged value. A scrollbar press
// also records grabOffset_, which later drags read.
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}

float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// The rectangle a handle moves in: its parent's.
RectTransform* Container(const Ref<RectTransform>& handle) {
    return handle ? handle->parentRect() : nullptr;
}

// The pointer's place along the axis in the container, from its low edge, and the container's length.
bool PointerAlong(const RectTransform& container, const PointerEventData& p, int axis, float& along,
                  float& length) {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, p.position, local)) return false;
    const Rect r = container.rect();
    // Local coordinates can start below zero, so the low edge is subtracted: with r.x at -100, a
    // local x of 20 gives 120. The result is not clamped and can lie outside 0..length.
    along = axis == 0 ? local.x - r.x : local.y - r.y;
    length = axis == 0 ? r.width : r.height;
    // An empty container counts as a failure, so FollowPointer can divide by the length.
    return length > 0.0f;
}

// The direction of a move along the axis, +1 or -1, or 0 for a move across it.
int StepSign(MoveDirection d, int axis, bool reversed) {
    int sign = 0;
    if (axis == 0 && d == MoveDirection::Right) sign = 1;
    if (axis == 0 && d == MoveDirection::Left) sign = -1;
    if (axis == 1 && d == MoveDirection::Up) sign = 1;
    if (axis == 1 && d == MoveDirection::Down) sign = -1;
    // Left on a RightToLeft control gives -1, flipped to +1, so the value grows towards the left.
    // A move across the axis stays 0, which OnMove passes on to Selectable.
    return reversed ? -sign : sign;
}

}  // namespace

// --- slider ---------------------------------------------------------------------------------------

int Slider::axis() const {
    return AxisOf(direction_);
}
bool Slider::reversed() const {
    return Reversed(direction_);
}

float Slider::Clamp(float value) const {
    // std::clamp needs the lower bound first, so the ends are sorted: with a minimum of 10 and a
    // maximum of 0, 12 becomes 10.
    float v = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal ends leave no span to measure against, so the slider shows its start.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, value));
}

void Slider::Set(float value, bool notify) {
    if (!std::isfinite(value)) return;
    const float v = Clamp(value);
    // Compared after clamping, so pushing past an end already reached raises nothing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // Set pulls a value that is now out of range back in and tells listeners. A value that still
    // fits makes it return early although its share has changed, hence the explicit redraw: 5 goes
    // from 0.5 to 0.375 when 0..10 becomes 2..10.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(Ref<RectTransform> rect) {
    fillRect_ = std::move(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> rect) {
    handleRect_ = std::move(rect);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into the range without raising the event.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (fillRect_) {
        // The anchors start at the parent's full extent, so the cross axis stays stretched and
        // only one end moves. With n at 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        if (reversed())
            Along(lo, a) = 1.0f - n;
        else
            Along(hi, a) = n;
        fillRect_->SetAnchorMin(lo);
        fillRect_->SetAnchorMax(hi);
    }
    if (handleRect_) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        Along(lo, a) = Along(hi, a) = reversed() ? 1.0f - n : n;
        handleRect_->SetAnchorMin(lo);
        handleRect_->SetAnchorMax(hi);
    }
}

void Slider::FollowPointer(const PointerEventData& p) {
    RectTransform* container = Container(handleRect_);
    // Without a handle, or with one that has no parent, the fill's parent serves as the track.
    if (!container) container = Container(fillRect_);
    float along = 0.0f, length = 0.0f;
    if (!container || !PointerAlong(*container, p, axis(), along, length)) return;
    // A pointer beyond the track sticks to its end. On a track 200 long, 150 gives 0.75, which is
    // 7.5 in a range of 0..10, or 2.5 when reversed.
    const float t = Mathf::Clamp01(along / length);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) FollowPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (isActiveAndEnabled() && IsInteractable()) FollowPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnMove(AxisEventData& eventData) {
    const int sign = StepSign(eventData.moveDir, axis(), reversed());
    if (sign == 0 || !isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    // A range of 0..50 moves by 5. At the end of the range Set drops the step, and the move does
    // not go on to a neighbour.
    const float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
    SetValue(value_ + sign * step);
}

// --- scrollbar ------------------------------------------------------------------------------------

int Scrollbar::axis() const {
    return AxisOf(direction_);
}
bool Scrollbar::reversed() const {
    return Reversed(direction_);
}

float Scrollbar::Stepped(float value) const {
    // Five steps have four gaps: 0.6 becomes round(2.4) / 4 = 0.5. A count of 1 is treated as
    // continuous, which also avoids dividing by zero.
    if (numberOfSteps_ > 1) return std::round(value * (numberOfSteps_ - 1)) / (numberOfSteps_ - 1);
    return value;
}

void Scrollbar::Set(float value, bool notify) {
    if (!std::isfinite(value)) return;
    const float v = Stepped(Mathf::Clamp01(value));
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Scrollbar::SetSize(float size) {
    if (!std::isfinite(size)) return;
    size_ = Mathf::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    numberOfSteps_ = std::max(0, steps);
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::SetDirection(ScrollbarDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(Ref<RectTransform> rect) {
    handleRect_ = std::move(rect);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect_) return;
    const int a = axis();
    // The handle's low edge travels only the part it does not cover. With size 0.2, value 0.5
    // gives anchors 0.4..0.6, and value 1 gives 0.8..1.
    const float movement = Mathf::Clamp01(value_) * (1.0f - size_);
    Vector2 lo = Vector2::zero(), hi = Vector2::one();
    if (reversed()) {
        Along(lo, a) = 1.0f - movement - size_;
        Along(hi, a) = 1.0f - movement;
    } else {
        Along(lo, a) = movement;
        Along(hi, a) = movement + size_;
    }
    handleRect_->SetAnchorMin(lo);
    handleRect_->SetAnchorMax(hi);
}

bool Scrollbar::PointerLocal(const PointerEventData& p, float& along, float& length) const {
    RectTransform* container = Container(handleRect_);
    return container && PointerAlong(*container, p, axis(), along, length);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!isActiveAndEnabled() || !IsInteractable() || !handleRect_) return;
    float along = 0.0f, length = 0.0f;
    if (!PointerLocal(eventData, along, length)) return;
    // Taken by the handle: it keeps its place under the pointer; elsewhere the handle jumps there.
    grabOffset_ = 0.0f;
    if (RectTransformUtility::RectangleContainsScreenPoint(*handleRect_, eventData.position)) {
        // PointerLocal has succeeded, so the handle has a parent here.
        const Rect container = Container(handleRect_)->rect();
        const Rect handle = handleRect_->rectInParent();
        // The centre is measured from the container's low edge, as along is, so the two can be
        // subtracted.
        const float centre = axis() == 0 ? handle.center().x - container.x : handle.center().y - container.y;
        grabOffset_ = along - centre;
        return;
    }
    // With a zero offset, OnDrag centres the handle on the pointer, as far as the ends allow.
    OnDrag(eventData);
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    float along = 0.0f, length = 0.0f;
    if (!PointerLocal(eventData, along, length)) return;
    const float remaining = length * (1.0f - size_);
    // A handle that fills the bar has no room to move, and the division below would be by zero.
    if (!(remaining > 0.0f)) return;
    // Finds the handle's low edge from the pointer. On a bar of 200 with size 0.2, a press at 110
    // on a handle centred at 100 stores an offset of 10; then 110 - 10 - 20 = 80, and 80 / 160 =
    // 0.5, so the value does not jump.
    const float start = along - grabOffset_ - length * size_ * 0.5f;
    const float v = start / remaining;
    SetValue(reversed() ? 1.0f - v : v);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Scrollbar::OnMove(AxisEventData& eventData) {
    const int sign = StepSign(eventData.moveDir, axis(), reversed());
    if (sign == 0 || !isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    // One move covers one gap between steps, 0.25 for five steps; Set rounds the sum back onto a
    // step.
    const float step = numberOfSteps_ > 1 ? 1.0f / (numberOfSteps_ - 1) : 0.1f;
    SetValue(value_ + sign * step);
}

}  // namespace quorvel
