// PromoPopup: the cross-promotion popup, a process-wide object. For now only its lookup and the two
// events the menu music follows.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class PromoPopup : public Behaviour {
  public:
    static constexpr const char* kObjectName = "Promo Popup";

    // Found among the loaded objects, else created and kept across scene loads.
    static Ref<PromoPopup> Instance();

    // One popup in the process: its two events are the process's.
    static inline Event<>& Opened = SoundCues::PopupOpened;
    static inline Event<>& Closed = SoundCues::PopupClosed;
};

}  // namespace quorvel
