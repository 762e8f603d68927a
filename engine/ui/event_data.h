// What the event system hands to the handlers: pointer state (where, what it pressed, hovers or drags),
// navigation moves and the plain event. Objects are handles: one destroyed meanwhile reads as absent.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/game_object.h"

namespace quorvel {

class Canvas;
class EventSystem;
class Graphic;

enum class MoveDirection { Left, Up, Right, Down, None };

// What a pointer is over: the topmost raycast-target graphic under it and its canvas.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;  // valid within the frame of the raycast
    Canvas* canvas = nullptr;
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct BaseEventData {
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    EventSystem* eventSystem = nullptr;
    // A handler may mark the event used; the sender stops offering it further.
    bool used = false;
    void Use() { used = true; }
};

struct AxisEventData : BaseEventData {
    using BaseEventData::BaseEventData;
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

struct PointerEventData : BaseEventData {
    using BaseEventData::BaseEventData;
    // -1 the mouse, 0 and up the touches.
    static constexpr int kMouseId = -1;
    int pointerId = kMouseId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object the pointer entered (the hit itself), the one that took the press (a down or click
    // handler up from the hit), the hit at the press, and the one being dragged.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    // Dragging starts only after the pointer moved the event system's threshold since the press.
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last click

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace quorvel
