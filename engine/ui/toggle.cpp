// Toggles and their groups.
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/object/game_object.h"

namespace quorvel {

namespace {
// Keeps each toggle's on/off value, its check mark and its group in agreement. Clicks and submits
// go through Flip to Set, which asks the group whether the toggle may go off and has it turn the
// others off. A group lists only toggles that registered while active and enabled; they leave it
// when disabled. The group writes isOn_ directly when it forces a toggle, so it must also update
// the graphic and raise the event itself.
constexpr float kToggleFadeSeconds = 0.1f;
}  // namespace

void Toggle::SetGraphic(Ref<Graphic> graphic) {
    graphic_ = std::move(graphic);
    ShowGraphic(true);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    // Must run before group_ is replaced, since JoinGroup leaves the group still stored there.
    JoinGroup(group);
    group_ = std::move(group);
    // Joining with the toggle on turns the group's others off.
    if (group_ && isOn_ && isActiveAndEnabled()) group_->NotifyToggleOn(*this);
}

void Toggle::JoinGroup(const Ref<ToggleGroup>& group) {
    if (group_) group_->Unregister(*this);
    if (group && isActiveAndEnabled()) group->Register(*this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    JoinGroup(group_);
    ShowGraphic(true);
}

void Toggle::OnDisable() {
    if (group_) group_->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool notify) {
    // Also ends the recursion when a listener sets the same value again.
    if (value == isOn_) return;
    isOn_ = value;
    if (group_ && isActiveAndEnabled()) {
        // In a group that must keep one on, the last one on cannot go off.
        if (isOn_ || (!group_->AnyTogglesOn() && !group_->allowSwitchOff())) {
            isOn_ = true;
            group_->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic(toggleTransition_ == ToggleTransition::None);
    // A refused switch-off has put isOn_ back to true, so value differs and nothing is raised.
    // When turning on, the others have raised their false before this true.
    if (notify && value == isOn_) onValueChanged.Raise(isOn_);
}

void Toggle::Flip() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::ShowGraphic(bool instant) {
    if (!graphic_) return;
    graphic_->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : kToggleFadeSeconds, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
    Flip();
}

void Toggle::OnSubmit(BaseEventData&) {
    Flip();
}

// --- group ----------------------------------------------------------------------------------------

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &toggle), toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff_;
    // Lifted for the loop, since otherwise Set would turn the last toggle back on.
    allowSwitchOff_ = true;
    // A copy: a listener may leave the group.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* t : toggles)
        t->Set(false, notify);
    allowSwitchOff_ = allowed;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Copied because listeners raised in the loop may change the membership.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* t : toggles) {
        if (t == &toggle || !t->isOn()) continue;
        // Off without the group's check: the one turned on keeps the group valid.
        t->isOn_ = false;
        t->ShowGraphic(t->toggleTransition_ == ToggleTransition::None);
        if (notify) t->onValueChanged.Raise(false);
    }
}

void ToggleGroup::EnsureValidState() {
    // An empty group has no toggle to turn on, and front() below needs one.
    if (allowSwitchOff_ || toggles_.empty()) return;
    Toggle* first = nullptr;
    for (Toggle* t : toggles_)
        if (t->isOn()) {
            first = t;
            break;
        }
    if (!first) {
        first = toggles_.front();
        first->isOn_ = true;
        first->ShowGraphic(true);
        first->onValueChanged.Raise(true);
    }
    // The earliest registered toggle that is on wins: with the second and third on, the third goes
    // off.
    NotifyToggleOn(*first);
}

}  // namespace quorvel
