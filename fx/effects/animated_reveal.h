// AnimatedReveal: shows a hidden object with an animator trigger (the checkpoint flag of a tile). Only
// the reveal is here; its animation content comes with the effects code.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"

namespace quorvel {

class AnimatedReveal : public Behaviour {
  public:
    Ref<Animator> animator;
    std::string trigger = "Reveal";
    Ref<GameObject> target;

    // Fires the trigger and activates the target; a missing animator or target is skipped.
    void Show() {
        if (animator) animator->SetTrigger(trigger);
        if (target) target->SetActive(true);
        ++shows_;
    }
    int shows() const { return shows_; }

  private:
    int shows_ = 0;
};

}  // namespace quorvel
