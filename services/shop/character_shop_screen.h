// CharacterShopScreen: the character shop. For now only its static events.
#pragma once

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class CharacterShopScreen : public Behaviour {
  public:
    static inline Event<> SpareSignal;    // never raised
    static inline Event<> ListRefreshed;  // the card list was rebuilt (shown, bought, selected)
    static inline Event<>& UnlockShown =
        SoundCues::UnlockShown;  // one second after a newly unlocked character's card shows
    static inline Event<int>& SelectedCardTapped =
        SoundCues::SelectedCardTapped;  // the selected character's card, with its character id
};

}  // namespace quorvel
