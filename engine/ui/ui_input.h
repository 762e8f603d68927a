// UiInput: the pointer and key input the event system reads, in the order it happened. The window
// backend feeds it from mouse, touch and keys; tests script it. Positions are screen pixels from the
// lower-left. The event system takes everything queued at its next update; beyond 1024 waiting events the
// newest are dropped (no event system is taking them).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/event_data.h"

namespace quorvel {

struct UiInputEvent {
    enum class Kind {
        PointerMove,
        PointerDown,
        PointerUp,
        Scroll,
        Move,
        Submit,
        Cancel,
        Text,
        DeleteBackward
    };
    Kind kind = Kind::PointerMove;
    int pointerId = PointerEventData::kMouseId;
    Vector2 position;
    Vector2 scroll;
    MoveDirection direction = MoveDirection::None;
    // UTF-8, NUL-terminated; longer text arrives as several events.
    std::array<char, 32> text{};
};

class UiInput {
  public:
    static constexpr int kMouse = PointerEventData::kMouseId;

    static void PointerMove(int pointerId, Vector2 position);
    static void PointerDown(int pointerId, Vector2 position);
    static void PointerUp(int pointerId, Vector2 position);
    // Down and up at one point, as one click.
    static void Click(Vector2 position, int pointerId = kMouse);
    // Wheel steps (y up is away from the user) at the mouse's place.
    static void Scroll(Vector2 delta);
    static void Navigate(MoveDirection direction);
    static void Submit();
    static void Cancel();
    static void Text(std::string_view utf8);
    static void DeleteBackward();

    // Moves what is queued into `out` (cleared first); the two lists swap, so neither allocates once
    // they have grown.
    static void Drain(std::vector<UiInputEvent>& out);
    static void Clear();

    // Whether the selected object takes typed text; the event system keeps it current.
    static bool textInputWanted();
    static void SetTextInputWanted(bool wanted);
};

}  // namespace quorvel
