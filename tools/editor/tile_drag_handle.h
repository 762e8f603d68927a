// TileDragHandle: the level editor's cursor and the owner of the board being edited. It builds the
// editor's board view, keeps the cursor cell (position = cursor, value = the current tool's value)
// and the link table of checkpoint cells, and moves the cursor to the cell under a pointer release.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/board_view/board_view.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab.h"
#include "model/board/board_cell.h"
#include "model/board/board_grid.h"
#include "model/board/grid_point.h"
#include "tools/editor/editor_notice.h"

namespace quorvel {

// Cell width and row height of the board lattice, in world units.
struct CellLattice {
    float cellWidth = 100.0f;
    float rowHeight = 90.0f;

    // Where the cursor object stands for a cell: the cell's middle column, half a row down.
    Vector3 CursorPosition(GridPoint cell, float z) const;
    // The cell of a cursor object position, each coordinate truncated toward zero.
    GridPoint CellOfCursor(Vector3 position) const;
    // The cell that contains a world point; a point exactly on a border goes to the even index.
    GridPoint CellAt(Vector3 world) const;
};

class TileDragHandle : public Behaviour {
  public:
    // --- set in the scene --------------------------------------------------------------------------
    // Instantiated under the handle on awake; nothing else refers to them.
    Ref<Prefab> extraPrefabA;
    Ref<Prefab> extraPrefabB;
    Ref<Prefab> cursorPrefab;
    Ref<Prefab> boardViewPrefab;
    // The editor camera, the one the camera controller pans and zooms.
    Ref<Camera> camera;
    // Holds the board view and the cursor object.
    Ref<GameObject> boardRoot;
    // Releases at or above this marker's screen height are on the editor's controls, not the board.
    // None: no limit.
    Ref<GameObject> releaseLimitMarker;

    // --- state -------------------------------------------------------------------------------------
    std::shared_ptr<BoardCell> cursorCell;
    // While off, releases are ignored (and the editor reads no keys).
    bool editingEnabled = true;
    Ref<GameObject> cursorObject;
    Ref<GameObject> extraInstanceA;
    Ref<GameObject> extraInstanceB;
    Ref<BoardView> boardView;
    // The link of each checkpoint cell; saved with the level and replaced when one is loaded.
    CheckpointMap linkTable;
    // Raised with the new cell after each move that changes the cell.
    Event<GridPoint> Moved;
    // Raised for the editor's message line.
    Event<EditorNotice> Notice;
    CellLattice lattice;
    // Taken from the editor canvas on start; projects the release-limit marker.
    Ref<Camera> canvasCamera;

    static Ref<TileDragHandle> Current();

    // Moves the cursor; a negative coordinate becomes 0 with a notice for each. No upper bound.
    void MoveTo(GridPoint cell);
    // The cell under the cursor object.
    GridPoint CurrentCell() const;
    // Screen position of the release-limit marker, computed once; none without a marker.
    std::optional<Vector2> LimitScreenPoint();
    // Board root z minus camera z: the depth at which the board lies in front of the camera.
    float BoardDepth() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    Vector2 cachedLimit_;
};

}  // namespace quorvel
