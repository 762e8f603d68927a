// The start marker.
#include "ui/play/level_markers.h"

#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "engine/log/debug.h"
#include "model/config/game_config.h"
#include "ui/widgets/small_ui_behaviours.h"

namespace quorvel {

// Puts a marker on the board's start cell and fires its trigger when the level is completed. Setup
// needs the grid from the director's board setup, so it has to run after the board exists; with a
// director but no grid it still attaches the completion handler, and firing then does nothing.
void LevelMarkers::Setup() {
    Ref<GameDirector> director = GameDirector::Instance();
    std::shared_ptr<BoardGrid> grid = director && director->boardSetup ? director->boardSetup->Grid() : nullptr;
    if (grid) startMarker = SpawnAt(grid->startCell.y, grid->startCell.x);
    if (director) {
        // Removing before adding keeps a single subscription when Setup runs again; otherwise one
        // completion would fire the marker twice.
        director->LevelCompleted.Remove(this, &LevelMarkers::PlayMarkerTrigger);
        director->LevelCompleted.Add(this, &LevelMarkers::PlayMarkerTrigger);
    }
}

Ref<AnimatorTrigger> LevelMarkers::SpawnAt(int row, int column) {
    Ref<GameObject> copy = markerPrefab ? Instantiate(markerPrefab) : Ref<GameObject>();
    if (!copy) {
        Debug::LogWarning("level markers: no marker prefab");
        return {};
    }
    copy->transform().SetParent(&transform(), true);
    copy->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    Ref<GameConfig> config = GameConfig::Instance();
    const BoardGeometry geometry = config ? config->boardGeometry : BoardGeometry{};
    // Columns run along x and rows along y: with a cell width of 2 and a row height of 3, row 4
    // and column 5 give (10, 12, 0).
    copy->transform().SetPosition({static_cast<float>(column * geometry.cellWidth),
                                   static_cast<float>(row * geometry.rowHeight), 0.0f});
    return copy->GetComponent<AnimatorTrigger>();
}

void LevelMarkers::PlayMarkerTrigger() {
    if (startMarker) startMarker->Fire();
}

void LevelMarkers::HandleCompleted(bool completed) {
    if (completed) PlayMarkerTrigger();
}

}  // namespace quorvel
