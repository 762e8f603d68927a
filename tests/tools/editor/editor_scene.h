// Shared by the editor tests: the board test scene plus the editor's camera (with its controller),
// board root, tile drag handle and release-limit marker, tiles written as (x, y, value), and pointer
// gestures fed through the engine's input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "tests/core/board_view/board_test_support.h"
#include "tools/editor/editor_notice.h"
#include "tools/editor/pinch_zoom_camera.h"
#include "tools/editor/tile_drag_handle.h"
#include "tools/editor/touch_input.h"

namespace quorvel::testing {

struct TileAt {
    int x = 0;
    int y = 0;
    int value = 0;

    friend bool operator==(const TileAt&, const TileAt&) = default;
    friend bool operator<(const TileAt& a, const TileAt& b) {
        return std::tie(a.x, a.y, a.value) < std::tie(b.x, b.y, b.value);
    }
    friend std::ostream& operator<<(std::ostream& out, const TileAt& t) {
        return out << "(" << t.x << ", " << t.y << ")=" << t.value;
    }
};

// Every tile of the view, by column and row.
inline std::vector<TileAt> TilesOf(const BoardView& view) {
    std::vector<TileAt> tiles;
    for (const Ref<TileView>& tile : view.ListTiles())
        tiles.push_back({tile->cell->position.x, tile->cell->position.y, tile->cell->value});
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

inline void PlaceTiles(BoardView& view, const std::vector<TileAt>& tiles) {
    for (const TileAt& t : tiles)
        view.CreateTile(std::make_shared<BoardCell>(t.x, t.y, t.value, false));
    view.RefreshAll();
}

class EditorSceneTest : public BoardTest {
  protected:
    // The marker's world position is in screen pixels: there is no canvas camera.
    static constexpr float kLimitY = 900.0f;

    void SetUp() override {
        BoardTest::SetUp();
        cursorPrefab_ = Prefabs::Register("test.cursor", BuildPlain);
    }

    void BuildEditor() {
        Ref<Prefab> scene = Prefabs::Register("test.editor", [this] {
            Ref<GameObject> root = GameObject::Create("Editor");
            Ref<GameObject> cameraObject = GameObject::Create("Editor camera");
            cameraObject->transform().SetParent(&root->transform(), false);
            cameraObject->transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
            Ref<Camera> camera = cameraObject->AddComponent<Camera>();
            camera->SetOrthographicSize(300.0f);

            Ref<GameObject> boardRoot = GameObject::Create("Board root");
            boardRoot->transform().SetParent(&root->transform(), false);
            Ref<GameObject> marker = GameObject::Create("Release limit");
            marker->transform().SetParent(&root->transform(), false);
            marker->transform().SetPosition(Vector3(0.0f, kLimitY, 0.0f));

            Ref<GameObject> handleObject = GameObject::Create("Handle");
            handleObject->transform().SetParent(&root->transform(), false);
            Ref<TileDragHandle> handle = handleObject->AddComponent<TileDragHandle>();
            handle->cursorPrefab = cursorPrefab_;
            handle->boardViewPrefab = boardPrefab_;
            handle->camera = camera;
            handle->boardRoot = boardRoot;
            handle->releaseLimitMarker = marker;
            // Added after the handle: the camera is placed once the cursor has its start cell.
            cameraObject->AddComponent<PinchZoomCamera>();
            return root;
        });
        Ref<GameObject> root = Instantiate(scene);
        handle_ = root->GetComponentInChildren<TileDragHandle>();
        pan_ = root->GetComponentInChildren<PinchZoomCamera>();
        camera_ = root->GetComponentInChildren<Camera>();
        handle_->Notice.Add([this](EditorNotice n) { notices_.push_back(n); });
        handle_->Moved.Add([this](GridPoint p) { moves_.push_back(p); });
        Engine::RunFrame();  // the starts
        // The start place shows the cursor at the top edge; the tests look at the board over it.
        pan_->RecentreOnCursor();
    }

    BoardView& Board() { return *handle_->boardView; }

    // Screen pixels of the middle of a cell.
    Vector2 ScreenOf(GridPoint cell) const {
        const Vector3 world(handle_->lattice.cellWidth * static_cast<float>(cell.x) + 50.0f,
                            handle_->lattice.rowHeight * static_cast<float>(cell.y) - 45.0f,
                            handle_->BoardDepth());
        const Vector3 screen = camera_->WorldToScreenPoint(world);
        return Vector2(screen.x, screen.y);
    }

    // A finger (or the mouse) goes down and comes up again a frame later without moving.
    static void ReleaseAt(Vector2 screen) {
        InputDriver::SetPointer(screen);
        InputDriver::Press(TouchInput::kPointerButton);
        Engine::RunFrame();
        InputDriver::Release(TouchInput::kPointerButton);
        Engine::RunFrame();
    }
    static void PointerDown(Vector2 screen) {
        InputDriver::SetPointer(screen);
        InputDriver::Press(TouchInput::kPointerButton);
        Engine::RunFrame();
    }
    static void PointerTo(Vector2 screen) {
        InputDriver::SetPointer(screen);
        Engine::RunFrame();
    }

    Ref<Prefab> cursorPrefab_;
    Ref<TileDragHandle> handle_;
    Ref<PinchZoomCamera> pan_;
    Ref<Camera> camera_;
    std::vector<EditorNotice> notices_;
    std::vector<GridPoint> moves_;
};

}  // namespace quorvel::testing
