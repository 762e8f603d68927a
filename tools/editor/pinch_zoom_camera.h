// PinchZoomCamera: the editor camera's control. One finger drags the view (and locks editing while
// it does); the camera is placed at start, re-centred on the cursor after a page change and moved a
// step at a time by the editor's direction buttons. Zoom is the editor's: it changes the same
// camera's orthographic size.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"

namespace quorvel {

class PinchZoomCamera : public Behaviour {
  public:
    // A drag starts once the touch has moved this share of the pan step (both axes summed).
    static constexpr float kDragThreshold = 0.25f;
    // World units per screen pixel of drag at orthographic size 300.
    static constexpr float kDragSpeed = 1.55f;
    static constexpr float kDragReferenceSize = 300.0f;

    // Off while the editor is locked.
    bool panningEnabled = true;
    // Set while a drag has moved the camera; cleared at the end of the frame in which the drag ended.
    bool dragged = false;
    // (cell width + row height) / 2 once started.
    float panStep = 1.0f;
    // The camera of this object, taken on awake.
    Ref<Camera> camera;

    static Ref<PinchZoomCamera> Instance();

    // The handle's camera at its start place; also sets the pan step.
    void PlaceCamera();
    // The handle's camera over the cursor, two rows up.
    void RecentreOnCursor();
    // One pan step: 0 up, 1 down, 2 left, 3 right; anything else does nothing.
    void Pan(int direction);
    // Waits for the end of the frame, then sets the dragged flag.
    Coroutine EndDragAfterFrame(bool value);

    bool dragging() const { return dragging_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    Vector3 lastPoint_;
    Vector3 delta_;
    bool dragging_ = false;
    bool touchBegan_ = false;
};

}  // namespace quorvel
