// Level markers on the play board. The screens subsystem fills in the marker itself; the play scene
// needs its start and its trigger.
#pragma once

#include "core/director/level_markers_base.h"

namespace quorvel {

class LevelMarkers : public LevelMarkersBase {
  public:
    // Spawns the current level's marker and listens for the level's completion.
    void StartMarkers() override { started_ = true; }
    void PlayMarkerTrigger() override { ++triggers_; }
    bool started() const { return started_; }
    int triggers() const { return triggers_; }

  private:
    bool started_ = false;
    int triggers_ = 0;
};

}  // namespace quorvel
