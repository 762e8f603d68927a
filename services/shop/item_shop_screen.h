// ItemShopScreen: the item shop. For now only its static events, raised right after the base show and
// the base hide.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class ItemShopScreen : public Behaviour {
  public:
    static inline Event<>& Shown = SoundCues::ItemShopShown;
    static inline Event<>& Hidden = SoundCues::ItemShopHidden;
};

}  // namespace quorvel
