// Objects that exist only on some platforms or under some configuration or progress condition:
// PlatformObjectToggler (platform lists, then the ToggleCondition components beside it, the last one
// that speaks winning), PlatformToggle (gone in the controller mode) and UnlockConditionChecker (the
// bundle flag first, then platform codes). Each decides once and activates or deactivates its target.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"

namespace quorvel {

// What a condition's result does to the decision.
enum class ToggleOutcome { Unchanged = 0, Show = 1, Hide = 2 };

class ToggleCondition : public Behaviour {
  public:
    virtual bool Test() = 0;
    int whenTrue = 0;   // a ToggleOutcome code
    int whenFalse = 0;  // a ToggleOutcome code
};

// The configuration's ads-off switch; false in a scene without the configuration.
class AdsOffSwitchCondition : public ToggleCondition {
  public:
    bool Test() override;
};

// The configuration's display switch; false, with an error, in a scene without the configuration.
class DisplaySwitchCondition : public ToggleCondition {
  public:
    bool Test() override;
};

class PlatformObjectToggler : public Behaviour {
  public:
    // Which hook applies the decision: 0 on wake, 1 on each enable, 2 at the start.
    int applyMoment = 0;
    std::vector<int> enablePlatforms;
    std::vector<int> disablePlatforms;  // wins over the enable list
    bool useConditions = false;
    Ref<GameObject> target;  // none: the toggler's own object

    void Apply();

  protected:
    void Awake() override { ApplyAt(0); }
    void OnEnable() override { ApplyAt(1); }
    void Start() override { ApplyAt(2); }

  private:
    void ApplyAt(int moment) {
        if (applyMoment == moment) Apply();
    }
};

class PlatformToggle : public Behaviour {
  protected:
    void Awake() override;
};

class UnlockConditionChecker : public Behaviour {
  public:
    std::vector<int> showPlatforms;  // PlatformFilter codes (-1 matches every platform)
    std::vector<int> hidePlatforms;
    int showIfBundle = 0;  // 1: shown when the bundle is owned
    int hideIfBundle = 0;  // 1: hidden when the bundle is owned
    Ref<GameObject> target;  // none: the component's own object
    bool shown = false;      // the last decision

    void Refresh();
    void SetShown(bool value);

  protected:
    void Start() override { Refresh(); }
};

}  // namespace quorvel
