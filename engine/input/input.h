// Input as the game reads it (named buttons, pointer, screen size) and the driver backends and tests
// use to script it frame by frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace quorvel {

// Button names of the input configuration.
namespace Buttons {
inline constexpr const char* kTap = "Tap";
inline constexpr const char* kBack = "Back";
}  // namespace Buttons

// Keyboard keys by the codes the editor's key map uses: printable keys are their lower-case ASCII
// code, the others the numbers below.
enum class KeyCode : int {
    Escape = 27,
    Space = 32,
    Delete = 127,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    C = 99,
    D = 100,
    O = 111,
    P = 112,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    PageUp = 280,
    PageDown = 281,
    F12 = 293,
    LeftShift = 304,
    LeftControl = 306,
};

class Input {
  public:
    // Keys are buttons named by their code (KeyButtonName), so they share the buttons' frame rules.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // A key went down in this frame.
    static bool anyKeyDown();
    // The scroll wheel's turn in this frame: positive away from the user, 0 without a wheel.
    static float scrollWheel();
    // True only in the frame the button went down / came up; held while it is down.
    static bool GetButtonDown(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // When the button went down / came up in this frame, on the engine's clock (Time::time): the time
    // the backend gave with the press, else the time of the frame it took effect in.
    static float GetButtonDownTime(std::string_view name);
    static float GetButtonUpTime(std::string_view name);
    static Vector3 mousePosition();
};

class Screen {
  public:
    static int width();
    static int height();
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullScreen);
};

// The button name of a key: "key:" and the code, in a buffer of its own (no allocation).
struct KeyButtonNameText {
    char text[16];
    std::string_view view() const { return text; }
    const char* data() const { return text; }
};
KeyButtonNameText KeyButtonName(KeyCode key);
// True for the button names KeyButtonName makes.
bool IsKeyButtonName(std::string_view name);

// Feeds input to the engine. Changes are queued and take effect when the next frame begins.
class InputDriver {
  public:
    // `time`: when it happened, in seconds on the engine's clock (Time::timeAsDouble), as a backend
    // that stamps its events knows it; none (the headless backend, tests): the time of the frame the
    // change takes effect in.
    static void Press(std::string_view button, std::optional<double> time = std::nullopt);
    static void Release(std::string_view button, std::optional<double> time = std::nullopt);
    // Down in the next frame (at `time` when given, as Press), up in the frame after it.
    static void Tap(std::string_view button, std::optional<double> time = std::nullopt);
    static void SetPointer(Vector2 position);
    static void PressKey(KeyCode key) { Press(KeyButtonName(key).data()); }
    static void ReleaseKey(KeyCode key) { Release(KeyButtonName(key).data()); }
    static void TapKey(KeyCode key) { Tap(KeyButtonName(key).data()); }
    // Adds to the wheel turn the next frame reads.
    static void Scroll(float amount);
    static void SetScreenSize(int width, int height);

    // Called by the engine at the start of each frame: applies the queued changes.
    static void BeginFrame();
    // Forgets every button and queued change (engine boot, tests).
    static void Reset();
};

}  // namespace quorvel
