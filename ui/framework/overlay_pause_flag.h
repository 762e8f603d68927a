// Set while a paid-option panel has opened the shop over the play scene; the HUD does not start play then.
#pragma once

namespace quorvel {

struct OverlayPauseFlag {
    static inline bool value = false;
};

}  // namespace quorvel
