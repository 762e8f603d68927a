// TouchInput: the first touch as the editor's camera and cursor read it. The engine's pointer stands
// for that touch: it is down while the pointer button is held, at the pointer's screen position, and
// a mouse release is that touch ending.
#pragma once

#include "engine/input/input.h"
#include "engine/math/vector.h"

namespace quorvel {

class TouchInput {
  public:
    // The window backend holds this button for the left mouse button and for fingers.
    static constexpr const char* kPointerButton = Buttons::kTap;

    // A touch is down, or was lifted in this frame.
    static bool Present() { return Input::GetButton(kPointerButton) || Input::GetButtonUp(kPointerButton); }
    // Screen pixels from the lower left, z 0.
    static Vector3 Position() { return Input::mousePosition(); }
    static bool Began() { return Input::GetButtonDown(kPointerButton); }
    // Lifted (or cancelled) in this frame.
    static bool Ended() { return Input::GetButtonUp(kPointerButton); }
};

}  // namespace quorvel
