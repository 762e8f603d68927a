// PinchZoomCamera: the one-finger drag, the start place, re-centring and the pan buttons.
#include "tools/editor/pinch_zoom_camera.h"

#include <cmath>

#include "core/board_view/board_view.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "tools/editor/scene_instance.h"
#include "tools/editor/tile_drag_handle.h"
#include "tools/editor/touch_input.h"

namespace quorvel {

namespace {

// The handle's camera, or this one when the handle has none.
Ref<Camera> HandleCamera(const Ref<Camera>& own) {
    Ref<TileDragHandle> handle = TileDragHandle::Current();
    return handle && handle->camera ? handle->camera : own;
}

// Falls back to the world origin while there is no handle or no cursor object, so callers need no
// check of their own.
Vector3 CursorWorldPosition() {
    Ref<TileDragHandle> handle = TileDragHandle::Current();
    return handle && handle->cursorObject ? handle->cursorObject->transform().position() : Vector3::zero();
}

}  // namespace

Ref<PinchZoomCamera> PinchZoomCamera::Instance() {
    return SceneInstance<PinchZoomCamera>::Get();
}

void PinchZoomCamera::Awake() {
    SceneInstance<PinchZoomCamera>::Set(this);
    camera = GetComponent<Camera>();
}

void PinchZoomCamera::Start() {
    PlaceCamera();
}

void PinchZoomCamera::Update() {
    if (!panningEnabled || !TouchInput::Present()) return;
    const Vector3 p = TouchInput::Position();
    if (TouchInput::Began()) {
        // The start point makes this frame's delta zero, so a touch cannot become a drag in the
        // frame it begins.
        lastPoint_ = p;
        touchBegan_ = true;
    }
    if (dragging_ || touchBegan_) {
        delta_ = p - lastPoint_;
        // With a pan step of 80 the threshold is 20 pixels: a touch 15 across and 4 up is still a
        // tap, 15 and 6 starts a drag. Until then lastPoint_ stays at the touch's start, so slow
        // movement adds up.
        if (!dragging_ && touchBegan_ &&
            std::fabs(delta_.x) + std::fabs(delta_.y) > panStep * kDragThreshold) {
            // The drag starts here; the camera follows from the next movement on.
            lastPoint_ = p;
            dragging_ = true;
            touchBegan_ = false;
            if (Ref<TileDragHandle> handle = TileDragHandle::Current()) handle->editingEnabled = false;
        }
    }
    if (dragging_ && !(p == lastPoint_)) {
        // Moving the reference point on makes the next delta cover one frame's movement only;
        // delta_ was taken above, before this change.
        lastPoint_ = p;
        if (camera) {
            // Against the finger, scaled with the zoom.
            Transform& t = camera->transform();
            // At orthographic size 600 the factor is 1.55 * 2 = 3.1, so a finger moving 10 pixels
            // right shifts the camera 31 units left.
            t.SetPosition(t.position() -
                          delta_ * (kDragSpeed * (camera->orthographicSize() / kDragReferenceSize)));
        }
        dragged = true;
    }
    if ((dragging_ || touchBegan_) && TouchInput::Ended()) {
        dragging_ = false;
        touchBegan_ = false;
        // The flag must outlast this frame's updates: the tile handle checks it on the same
        // release, and clearing it here could let the drag's end move the cursor if the handle
        // updates later.
        StartCoroutine(EndDragAfterFrame(false));
    }
}

Coroutine PinchZoomCamera::EndDragAfterFrame(bool value) {
    co_yield WaitForEndOfFrame();
    dragged = value;
}

void PinchZoomCamera::PlaceCamera() {
    Ref<Camera> target = HandleCamera(camera);
    if (camera && target) {
        const Vector3 b = camera->ScreenToWorldPoint(Vector3::zero());
        const Vector3 c = CursorWorldPosition();
        const Vector3 h = target->transform().position();
        // The camera keeps its depth: at the board's own depth it would clip every tile.
        target->transform().SetPosition(Vector3(h.x - c.x - b.x, h.y + c.y + b.y, h.z));
    }
    const BoardGeometry geometry = BoardView::Geometry();
    // Set even when no camera was found, since both the drag threshold and Pan depend on it. A
    // cell 100 wide with rows 60 high gives 80.
    panStep = static_cast<float>((geometry.cellWidth + geometry.rowHeight) / 2);
}

void PinchZoomCamera::RecentreOnCursor() {
    Ref<Camera> target = HandleCamera(camera);
    if (!target) return;
    const Vector3 c = CursorWorldPosition();
    const float rowHeight = static_cast<float>(BoardView::Geometry().rowHeight);
    // Aiming two rows above the cursor leaves it below the middle of the view. Depth is kept, as
    // in PlaceCamera.
    target->transform().SetPosition(Vector3(c.x, c.y + 2.0f * rowHeight, target->transform().position().z));
}

void PinchZoomCamera::Pan(int direction) {
    Vector3 step;
    switch (direction) {
        case 0:
            step = Vector3(0.0f, 1.0f, 0.0f);
            break;
        case 1:
            step = Vector3(0.0f, -1.0f, 0.0f);
            break;
        case 2:
            step = Vector3(-1.0f, 0.0f, 0.0f);
            break;
        case 3:
            step = Vector3(1.0f, 0.0f, 0.0f);
            break;
        default:
            // Leaves before the move, so an unknown direction changes nothing.
            return;
    }
    // Moves this object's own camera, whereas RecentreOnCursor moves the handle's when it has one.
    if (camera) camera->transform().SetPosition(camera->transform().position() + step * panStep);
}

}  // namespace quorvel
