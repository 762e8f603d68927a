// The marker on the level's start cell: spawned with the level and played when the ball gets ready and
// when the level is completed.
#pragma once

#include "core/director/level_markers_base.h"
#include "engine/scene/prefab.h"

namespace quorvel {

class AnimatorTrigger;

class LevelMarkers : public LevelMarkersBase {
  public:
    // A prefab carrying an AnimatorTrigger.
    Ref<Prefab> markerPrefab;
    Ref<AnimatorTrigger> startMarker;

    // After the board is built: the marker on the start cell, and the level's completion plays it.
    void Setup();
    void StartMarkers() override { Setup(); }
    // A copy of the marker prefab under this object at the cell's world place; none without a prefab.
    Ref<AnimatorTrigger> SpawnAt(int row, int column);
    void PlayMarkerTrigger() override;
    // For a scene event: true plays the marker.
    void HandleCompleted(bool completed);
};

}  // namespace quorvel
