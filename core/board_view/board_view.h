// BoardView: shows a BoardGrid as tile views on a lattice, merges stacked columns into one drawn tile,
// and carries the board-wide effects (toggle slides, drops, goal, best markers, shake).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "core/board_view/tile_view.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "model/board/board_cell.h"
#include "model/board/board_grid.h"
#include "model/board/grid_point.h"
#include "model/board/insertion_ordered.h"
#include "model/config/game_config.h"

namespace quorvel {

class GameDirector;

// Tile views kept by identity.
struct TileRefHash {
    std::size_t operator()(const Ref<TileView>& tile) const noexcept {
        return std::hash<const void*>()(tile.get());
    }
};
using TileSet = InsertionOrderedSet<Ref<TileView>, TileRefHash>;
// Iterates in the order the tiles were entered (column by column for a built board).
using TileMap = InsertionOrderedMap<GridPoint, Ref<TileView>, GridPointHash>;

class BoardView : public Behaviour {
  public:
    static constexpr float GoalFadeTime = 1.5f;
    static constexpr float kDropDelay = 0.2f;
    static constexpr float kShakeStepSeconds = 0.08f;
    static constexpr int kShakeSteps = 4;
    // Rows probed upward for a visible tile to carry a best marker.
    static constexpr int kBestMarkerReach = 5;

    // The play's director, handed over by the board set-up (none in the editor): BoardReady is its,
    // and each tile gets it too.
    Ref<GameDirector> director;
    // Its root carries a CanvasGroup, faded in by ShowGoal.
    Ref<Prefab> goalEffectPrefab;
    Ref<Prefab> bestMarkerPrefab;
    // The movers and action tiles; rebuilt by CollectActiveTiles.
    TileSet activeTiles;
    std::shared_ptr<BoardGrid> boardGrid;
    // False in play; the editor tints each new tile by its height band.
    bool tintByHeight = false;
    TileMap tiles;
    Ref<GameObject> goalEffect;
    std::vector<Ref<GameObject>> bestMarkers;

    // Prepares the grid, creates every tile view, collects the active tiles, merges the stacks and
    // raises the director's BoardReady. It never waits: it is done when StartCoroutine returns.
    Coroutine BuildBoard(std::shared_ptr<BoardGrid> grid);

    Ref<TileView> TryGetTile(GridPoint position) const;
    Ref<TileView> TryGetTile(int x, int y) const { return TryGetTile(GridPoint(x, y)); }
    // A new list of every tile view, in the map's order.
    std::vector<Ref<TileView>> ListTiles() const;
    // Row of the tile at that index of ListTiles; -1 (logged) outside the list.
    int TileRowAt(int index) const;

    // The tile view of a non-empty cell, replacing one already at its position; none for an empty
    // cell or a value without a prefab.
    Ref<TileView> CreateTile(const std::shared_ptr<BoardCell>& cell);
    void RemoveTile(GridPoint position);
    void ClearTiles();
    // Editor: moves the tiles at or right of a column one column right (deleteFlag 0, a column is
    // inserted) or left (deleteFlag 1, the column is deleted), within the rows given. The grid is
    // not changed.
    void ShiftTiles(int firstColumn, int firstRow, int lastRow, int deleteFlag);

    void CollectActiveTiles();
    void RefreshAll();
    // Merges the column under the tile so that only its top is drawn, stretched over the stack.
    void RefreshStack(GridPoint position, const Ref<TileView>& tile);

    // For a handed-over view: tiles back to their start state, pickups not collected, no goal effect
    // or markers.
    void ResetForReuse();
    // Takes over the other view's references (grid, tiles, lists, settings) for a hand-over.
    void TakeReferencesFrom(const BoardView& other);

    // A toggle's block moves to this many columns from its own cell.
    void SlideToggleTile(GridPoint position, int columnOffset);
    void ShowPickupCollected(GridPoint position);
    void ShowCheckpointReached(GridPoint position);
    // Active tiles of the area (bounds included) fall away.
    void DropTilesInArea(int firstColumn, int lastColumn, int firstRow, int lastRow);
    void ShowGoal(GridPoint position);
    void DestroyGoalEffect();
    void PlaceBestMarker(GridPoint position);
    void ClearBestMarkers();
    Coroutine Shake();

    // The board geometry of the configuration, or the defaults without one.
    static BoardGeometry Geometry();

  private:
    // Finish tiles take the colour of their height band.
    void TintFinishTiles(int bandHeight);
    Coroutine GoalFadeRoutine(Ref<GameObject> effect);
};

}  // namespace quorvel
