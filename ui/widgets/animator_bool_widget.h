// AnimatorBoolWidget: a fold-out panel driven by the screens' shown bool of its animator, switching a
// list of behaviours with it.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"

namespace quorvel {

class AnimatorBoolWidget : public Behaviour {
  public:
    // The bool the screen navigators drive.
    static constexpr const char* kShownBool = "Shown";

    Ref<Animator> animator;
    std::vector<Ref<Behaviour>> behaviours;
    int shownHash = 0;
    bool isOn = false;

    bool IsOn() const { return isOn; }
    void SetOn();
    // Closes the panel: the bool false, off, behaviours disabled.
    void Hide();
    // Off without touching the animator (a panel it shows stays visible).
    void SetOff();
    void Toggle();

  protected:
    void Awake() override;

  private:
    void SwitchBehaviours(bool on);
};

}  // namespace quorvel
