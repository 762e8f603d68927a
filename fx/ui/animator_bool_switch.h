// AnimatorBoolSwitch: drives the shown flag of its animator, the same bool the screens' animators open
// and close by (the HUD closes a child panel with it).
#pragma once

#include <string_view>

#include "engine/animation/animator.h"
#include "engine/object/component.h"

namespace quorvel {

class AnimatorBoolSwitch : public Behaviour {
  public:
    static constexpr std::string_view kShownParameter = "Shown";

    Ref<Animator> animator;  // the animator on the object, looked up again while missing

    void SetOff() { Set(false); }
    void SetOn() { Set(true); }

  protected:
    void Awake() override { animator = GetComponent<Animator>(); }

  private:
    void Set(bool shown) {
        if (!animator) animator = GetComponent<Animator>();
        if (animator) animator->SetBool(kShownParameter, shown);
    }
};

}  // namespace quorvel
