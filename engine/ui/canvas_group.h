// CanvasGroup: fades and locks a UI subtree: its alpha multiplies every element below it, and it can make
// the selectables below non-interactable and let the pointer pass through its graphics.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

class GameObject;

class CanvasGroup : public Behaviour {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; a non-finite value is refused with a warning.
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // False: the pointer passes through the graphics below to whatever lies under them.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    // Stops the groups above this one from applying below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // The product of the alphas of the enabled groups on the object and its parents, up to and
    // including the first that ignores its parents. 1 with no group.
    static float GroupAlpha(const GameObject& object);
    // False when an enabled group on the way up (to the same stop) is not interactable.
    static bool GroupInteractable(const GameObject& object);
    // False when an enabled group on the way up (to the same stop) lets the pointer through.
    static bool GroupBlocksRaycasts(const GameObject& object);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace quorvel
