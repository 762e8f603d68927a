// Selectable states and tints, navigation between selectables, and the button.
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {

// Keeps each control's visual state and handles moves between controls. Pointer and selection
// events set the flags pointerInside_, pointerDown_ and hasSelection_; RefreshState turns them
// into one SelectionState and fades the target graphic to its tint. The selection itself is held
// by the EventSystem: Select asks for it, and OnSelect and OnDeselect record the outcome. Enabled
// controls register in one shared list, which FindSelectable scans for the neighbour to select on
// a move. Button adds a click event, raised by pointer or submit.
std::vector<Selectable*>& Enabled() {
    static std::vector<Selectable*> list;
    return list;
}

// The point where a ray from the centre in this (local) direction leaves the rectangle's border box.
Vector2 PointOnRectEdge(const Rect& r, Vector2 direction) {
    // Scaling the larger component to 1 puts the point on the border: (0.6, 0.8) becomes (0.75,
    // 1), which on a 200 by 100 rectangle lies (75, 50) from the centre. A zero direction gives
    // the centre itself.
    const float m = std::max(std::fabs(direction.x), std::fabs(direction.y));
    if (m > 0.0f) direction = direction / m;
    return {r.center().x + r.width * 0.5f * direction.x, r.center().y + r.height * 0.5f * direction.y};
}

}  // namespace

Color ColorBlock::For(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Selected:
            return selectedColor;
        case SelectionState::Disabled:
            return disabledColor;
        case SelectionState::Normal:
            break;
    }
    return normalColor;
}

const std::vector<Selectable*>& Selectable::allSelectables() {
    // This is the live list in order of enabling. Enabling or disabling a control while looping
    // over it invalidates the loop.
    return Enabled();
}

RectTransform* Selectable::rect() const {
    return RectTransform::Of(gameObject());
}

Ref<Graphic> Selectable::targetGraphic() const {
    // The fallback is looked up on each call and not stored, so a graphic added later is found;
    // the result can still be empty.
    return targetGraphic_ ? targetGraphic_ : GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Enabled().push_back(this);
    const EventSystem* system = EventSystem::current();
    // The object may have been selected before this control was enabled, so the flag is read from
    // the event system instead of waiting for OnSelect.
    hasSelection_ = system && system->currentSelectedGameObject().get() == &gameObject();
    RefreshState(true);
}

void Selectable::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Called directly because RefreshState skips inactive controls and could choose Disabled; the
    // graphic should be left with its normal tint.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    // A control that can no longer be used gives the selection up.
    if (!value) {
        EventSystem* system = EventSystem::current();
        // Another object's selection must stay. interactable_ is already false here, so a refresh
        // set off by the change shows Disabled.
        if (system && system->currentSelectedGameObject().get() == &gameObject())
            system->SetSelectedGameObject({});
    }
    RefreshState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupInteractable(gameObject());
}

void Selectable::SetTransition(SelectableTransition transition) {
    transition_ = transition;
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    RefreshState(true);
}

void Selectable::SetTargetGraphic(Ref<Graphic> graphic) {
    targetGraphic_ = std::move(graphic);
    RefreshState(true);
}

SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a control both selected and under the pointer shows Selected, and
    // one held down shows Pressed even after the pointer has left it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
    // Flags may still change while the control is inactive; OnEnable shows the state they lead to.
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition_ != SelectableTransition::ColorTint) return;
    const Ref<Graphic> target = targetGraphic();
    if (!target) return;
    const Color tint = colors_.For(state) * colors_.colorMultiplier;
    target->CrossFadeColor(tint, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // A request made while the event system is changing the selection is dropped, not queued, so a
    // selection handler cannot re-enter the change from here.
    if (!system || system->alreadySelecting()) return;
    system->SetSelectedGameObject(Ref<GameObject>::FromThis(&gameObject()));
}

// --- handlers -------------------------------------------------------------------------------------

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    // With navigation mode None a press does not take the selection, just as FindSelectable passes
    // such controls over.
    if (IsInteractable() && navigation_.mode != NavigationMode::None) Select();
    // Set after the selection request and even when not interactable: Pressed outranks Selected in
    // the refresh below, while Disabled outranks both.
    pointerDown_ = true;
    RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshState(false);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    RefreshState(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    RefreshState(false);
}

void Selectable::OnMove(AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            Navigate(FindSelectableOnLeft());
            break;
        case MoveDirection::Right:
            Navigate(FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(FindSelectableOnUp());
            break;
        case MoveDirection::Down:
            Navigate(FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

void Selectable::Navigate(Selectable* target) {
    // An explicit link may be empty or name an inactive control; the move then leaves the
    // selection where it is.
    if (target && target->isActiveAndEnabled()) target->Select();
}

// --- navigation -----------------------------------------------------------------------------------

Selectable* Selectable::FindSelectable(Vector2 direction) const {
    const RectTransform* own = rect();
    if (!own) return nullptr;
    direction = direction.normalized();
    const Transform& t = transform();
    // The direction is in world space and the rectangle in local space, so the control's rotation
    // is undone to find the edge point.
    const Vector3 localDirection = Quaternion::Inverse(t.rotation()) * Vector3(direction);
    // Distances are measured from the edge facing the direction, so a wide control's own extent
    // does not count as distance to its neighbour.
    const Vector3 from = t.TransformPoint(PointOnRectEdge(own->rect(), localDirection));
    // The candidate nearest along the direction wins: its dot product over its squared distance is the
    // largest, so closeness counts more than being straight ahead.
    float best = -std::numeric_limits<float>::infinity();
    Selectable* found = nullptr;
    for (Selectable* s : Enabled()) {
        if (s == this || !s->IsInteractable() || s->navigation_.mode == NavigationMode::None) continue;
        const RectTransform* r = s->rect();
        if (!r) continue;
        const Vector3 centre = s->transform().TransformPoint(r->rect().center());
        const Vector3 to = centre - from;
        const float dot = Vector3::Dot(Vector3(direction), to);
        // Drops candidates beside or behind the starting point. It also rules out a zero distance,
        // which would break the division below.
        if (dot <= 0.0f) continue;
        // A centre 100 straight ahead scores 100 / 10000 = 0.01; one 50 ahead and 30 aside scores
        // 50 / 3400, about 0.015, and wins.
        const float score = dot / to.sqrMagnitude();
        // The strict comparison lets the control enabled earlier win a tie.
        if (score > best) {
            best = score;
            found = s;
        }
    }
    return found;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // An explicit link is returned as it stands, without a search or a check that it is
    // interactable.
    if (navigation_.mode == NavigationMode::Explicit) return navigation_.selectOnLeft.get();
    // Directions follow the control's own rotation: turned a quarter counter-clockwise, its left
    // points down the screen.
    if (navigation_.mode == NavigationMode::Horizontal || navigation_.mode == NavigationMode::Automatic)
        return FindSelectable(transform().rotation() * Vector3::left());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation_.mode == NavigationMode::Explicit) return navigation_.selectOnRight.get();
    if (navigation_.mode == NavigationMode::Horizontal || navigation_.mode == NavigationMode::Automatic)
        return FindSelectable(transform().rotation() * Vector3::right());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation_.mode == NavigationMode::Explicit) return navigation_.selectOnUp.get();
    // Horizontal mode falls through to no target here, as Vertical mode does for left and right.
    if (navigation_.mode == NavigationMode::Vertical || navigation_.mode == NavigationMode::Automatic)
        return FindSelectable(transform().rotation() * Vector3::up());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation_.mode == NavigationMode::Explicit) return navigation_.selectOnDown.get();
    if (navigation_.mode == NavigationMode::Vertical || navigation_.mode == NavigationMode::Automatic)
        return FindSelectable(transform().rotation() * Vector3::down());
    return nullptr;
}

// --- button ---------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
    // The pointer handlers in Selectable also run for a control that is not interactable, so the
    // click checks for itself.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

void Button::OnSubmit(BaseEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
    // The press shows for a moment, then the button shows its state again.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // A submit does not set pointerDown_, so RefreshState would not choose Pressed; the state is
    // shown directly. The checks were repeated after the click because a listener may have
    // disabled the button.
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

Coroutine Button::FinishSubmit() {
    // Waits in real time for as long as the fade to the pressed tint takes, so a paused game does
    // not leave the button looking pressed.
    co_yield WaitForSecondsRealtime(colors().fadeDuration);
    // The state is worked out afresh, so changes during the wait count, such as a lost selection;
    // a button that is inactive by now is left alone.
    RefreshState(false);
}

}  // namespace quorvel
