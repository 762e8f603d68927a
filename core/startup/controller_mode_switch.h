// ControllerModeSwitch: in the controller mode, turns off the first setting of a companion component on
// its own object (the screens' button companion); on any other platform it does nothing.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

// The companion as the switch sees it: a component with a first boolean setting that the controller
// mode may turn off. The screens' button companion derives from it.
class ControllerModeTarget : public Behaviour {
  public:
    bool firstSetting = true;
};

class ControllerModeSwitch : public Behaviour {
  public:
    // Whether the switch acts at all.
    bool switchOff = false;
    // Found on the own object at start-up, in the controller mode only.
    Ref<ControllerModeTarget> target;

  protected:
    void Start() override;
};

}  // namespace quorvel
