// Toggle: an on/off control whose graphic (the check mark) shows while it is on; ToggleGroup: toggles of
// which at most one is on (exactly one unless switching all off is allowed).
#pragma once

#include <vector>

#include "engine/ui/selectable.h"

namespace quorvel {

class ToggleGroup;

enum class ToggleTransition { None, Fade };

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes (and turns the group's others off).
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    // Shown (alpha 1) while on, hidden (alpha 0) while off; faded over 0.1 s with Fade.
    const Ref<Graphic>& graphic() const { return graphic_; }
    void SetGraphic(Ref<Graphic> graphic);
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition t) { toggleTransition_ = t; }

    const Ref<ToggleGroup>& group() const { return group_; }
    void SetGroup(Ref<ToggleGroup> group);

    Event<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void Flip();
    void ShowGraphic(bool instant);
    void JoinGroup(const Ref<ToggleGroup>& group);

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
  public:
    // False (the default): one toggle is always on; pressing the one that is on keeps it on.
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

    bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    void SetAllTogglesOff(bool notify = true);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    // Without switching off allowed: turns the first toggle on when none is, and leaves only the first
    // that is on when several are.
    void EnsureValidState();

  protected:
    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

  private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);

    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace quorvel
