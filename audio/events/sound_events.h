// Sound events: binds sounds to the game's events. Until the sound subsystem lands it only keeps the
// music id the play scene chose, so the director's start-up order stays in place.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

class SoundEvents : public Behaviour {
public:
    void SubscribeToGameDirector(int musicId) { musicId_ = musicId; subscribed_ = true; }
    int musicId() const { return musicId_; }
    bool subscribed() const { return subscribed_; }

private:
    int musicId_ = 0;
    bool subscribed_ = false;
};

}  // namespace quorvel
