// TileDragHandle: the board and cursor it builds, the grid and world mapping, and the release that
// moves the cursor.
#include "tools/editor/tile_drag_handle.h"

#include <cmath>
#include <limits>

#include "engine/object/transform.h"
#include "model/log/game_log.h"
#include "tools/editor/editor_canvas.h"
#include "tools/editor/pinch_zoom_camera.h"
#include "tools/editor/scene_instance.h"
#include "tools/editor/touch_input.h"

namespace quorvel {

namespace {

// Far or broken coordinates saturate instead of overflowing the conversion.
std::int32_t ToCellIndex(float v) {
    if (!(v == v)) return 0;
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (v <= -kMax) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Nearest integer, halves to the even one.
float RoundHalfToEven(float v) {
    const float below = std::floor(v);
    const float fraction = v - below;
    if (fraction > 0.5f) return below + 1.0f;
    if (fraction < 0.5f) return below;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

}  // namespace

// --- the lattice ---------------------------------------------------------------------------------

Vector3 CellLattice::CursorPosition(GridPoint cell, float z) const {
    return {cellWidth * static_cast<float>(cell.x) + cellWidth * 0.5f,
            rowHeight * static_cast<float>(cell.y) - rowHeight * 0.5f, z};
}

GridPoint CellLattice::CellOfCursor(Vector3 position) const {
    return {ToCellIndex((position.x - 0.5f * cellWidth) / cellWidth),
            ToCellIndex((position.y + 0.5f * rowHeight) / rowHeight)};
}

GridPoint CellLattice::CellAt(Vector3 world) const {
    return {ToCellIndex(RoundHalfToEven((world.x - 0.5f * cellWidth) / cellWidth)),
            ToCellIndex(RoundHalfToEven((world.y + 0.5f * rowHeight) / rowHeight))};
}

// --- the handle ----------------------------------------------------------------------------------

Ref<TileDragHandle> TileDragHandle::Current() {
    return SceneInstance<TileDragHandle>::Get();
}

void TileDragHandle::Awake() {
    SceneInstance<TileDragHandle>::Set(this);
    if (extraPrefabA) extraInstanceA = Instantiate(extraPrefabA, &transform(), true);
    if (extraPrefabB) extraInstanceB = Instantiate(extraPrefabB, &transform(), true);

    Transform* root = &transform();
    if (boardRoot) {
        root = &boardRoot->transform();
    } else {
        GameLog::Warning("TileDragHandle: no board root; the board is placed under the handle");
    }

    if (Ref<GameObject> board = boardViewPrefab ? Instantiate(boardViewPrefab) : Ref<GameObject>()) {
        boardView = board->GetComponent<BoardView>();
        if (!boardView) GameLog::Error("TileDragHandle: the board view prefab has no board view");
        // At the root's own place: the scene offsets the root so tiles stand in the cells the cursor marks.
        board->transform().SetParent(root, false);
        board->transform().SetLocalPosition(Vector3::zero());
        board->transform().SetLocalScale(Vector3::one());
    } else {
        GameLog::Error("TileDragHandle: no board view prefab; there is no board to edit");
    }
    // The editor's tiles show their height band and every pickup.
    if (boardView) boardView->tintByHeight = true;

    linkTable = CheckpointMap();
    const BoardGeometry geometry = BoardView::Geometry();
    lattice = CellLattice{static_cast<float>(geometry.cellWidth), static_cast<float>(geometry.rowHeight)};

    if (cursorPrefab) {
        cursorObject = Instantiate(cursorPrefab);
        if (cursorObject) {
            cursorObject->transform().SetParent(root, true);
            cursorObject->transform().SetLocalScale(Vector3(lattice.cellWidth, lattice.rowHeight, 1.0f));
        }
    }
    cursorCell = std::make_shared<BoardCell>();
}

void TileDragHandle::Start() {
    Ref<EditorCanvas> canvas = EditorCanvas::Instance();
    canvasCamera = canvas ? canvas->canvasCamera : Ref<Camera>();
    if (boardRoot) boardRoot->transform().SetLocalScale(Vector3::one());
    MoveTo(GridPoint(0, 1));
}

float TileDragHandle::BoardDepth() const {
    const float rootZ = boardRoot ? boardRoot->transform().position().z : transform().position().z;
    const float cameraZ = camera ? camera->transform().position().z : 0.0f;
    return rootZ - cameraZ;
}

void TileDragHandle::MoveTo(GridPoint cell) {
    if (cell.x < 0) {
        Notice.Raise(EditorNotice::CellOutOfRange);
        cell.x = 0;
    }
    if (cell.y < 0) {
        Notice.Raise(EditorNotice::CellOutOfRange);
        cell.y = 0;
    }
    if (cell == cursorCell->position) return;
    cursorCell->position = cell;
    // Placed before the event, so a handler that reads CurrentCell sees the new cell.
    if (cursorObject) cursorObject->transform().SetPosition(lattice.CursorPosition(cell, BoardDepth()));
    Moved.Raise(cell);
}

GridPoint TileDragHandle::CurrentCell() const {
    if (!cursorObject) return cursorCell->position;
    return lattice.CellOfCursor(cursorObject->transform().position());
}

std::optional<Vector2> TileDragHandle::LimitScreenPoint() {
    if (!(cachedLimit_ == Vector2(0.0f, 0.0f))) return cachedLimit_;
    if (!releaseLimitMarker) return std::nullopt;
    const Vector3 world = releaseLimitMarker->transform().position();
    // A canvas drawn straight onto the screen has its world units in pixels.
    const Vector3 screen = canvasCamera ? canvasCamera->WorldToScreenPoint(world) : world;
    cachedLimit_ = Vector2(screen.x, screen.y);
    return cachedLimit_;
}

void TileDragHandle::Update() {
    if (!TouchInput::Ended()) return;
    if (!editingEnabled) return;
    // The release that ends a camera drag is not a cursor move.
    if (Ref<PinchZoomCamera> pan = PinchZoomCamera::Instance(); pan && pan->dragged) return;
    if (!TouchInput::Present() || !camera) return;
    const Vector3 screen = TouchInput::Position();
    if (std::optional<Vector2> limit = LimitScreenPoint(); limit && screen.y >= limit->y) return;
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, BoardDepth()));
    MoveTo(lattice.CellAt(world));
}

}  // namespace quorvel
