// AnimatedReveal: shows a hidden object with an animator trigger (the checkpoint flag of a tile), and
// hides it again.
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

    // Fires the trigger, then activates the target; a missing animator or target is skipped.
    void Show() {
        if (animator) animator->SetTrigger(trigger);
        if (target) target->SetActive(true);
    }
    // Deactivates the target.
    void Hide() {
        if (target) target->SetActive(false);
    }
};

}  // namespace quorvel
