// MaterialScaleHelper: the screens' name for the button press effect.
#pragma once

#include "fx/ui/button_press_effect.h"

namespace quorvel {

using MaterialScaleHelper = ButtonPressEffect;

}  // namespace quorvel
