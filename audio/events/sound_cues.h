// The process-wide events the sound events listen to. Screens, shops, effects, adverts and the
// promotion popup raise them from the layers above; they are owned here, below those layers, and each
// raiser re-exposes its own under the name it uses (ScreenBase::SoundRequested is
// SoundCues::ScreenSoundRequested).
#pragma once

#include "engine/object/event.h"

namespace quorvel {

struct SoundCues {
    // Screens (ui/framework): the open sound settings on every show (count, the first at once,
    // interval in s), and every hide.
    static inline Event<int, bool, float> ScreenSoundRequested;
    static inline Event<> ScreenHidden;
    // The static event raiser of the screens.
    static inline Event<> StaticEventRaised;
    // The results screen: the coin count-up has begun, with the coins earned.
    static inline Event<int> CoinCountStarted;
    // Effects (fx): a button's press sound, and a celebration burst (one handler).
    static inline Event<int> PressSound;
    static inline Event<> CelebrationBurst;
    // The character shop: an unlocked character's card shown, the selected card tapped (its id).
    static inline Event<> UnlockShown;
    static inline Event<int> SelectedCardTapped;
    // The item shop shown and hidden; the reward screen's spin and prize.
    static inline Event<> ItemShopShown;
    static inline Event<> ItemShopHidden;
    static inline Event<> RewardSpinStarted;
    static inline Event<> RewardPrizeShown;
    // Adverts: one shown or hidden, a full-screen one shown or hidden.
    static inline Event<bool> AdVisibilityChanged;
    static inline Event<bool> FullScreenAdChanged;
    // The promotion popup opened and closed.
    static inline Event<> PopupOpened;
    static inline Event<> PopupClosed;
};

}  // namespace quorvel
