// The level markers as the director drives them: started with the level, and triggered by the tap that
// makes the ball ready. The screens layer's LevelMarkers (ui/play) is the one implementation.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

class LevelMarkersBase : public Behaviour {
  public:
    virtual void StartMarkers() = 0;
    virtual void PlayMarkerTrigger() = 0;
};

}  // namespace quorvel
