// ItemShopScreen: the item shop. For now only its static events, raised right after the base show and
// the base hide.
#pragma once

#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class ItemShopScreen : public Behaviour {
  public:
    static inline Event<> Shown;
    static inline Event<> Hidden;
};

}  // namespace quorvel
