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

class Input {
  public:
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

// Feeds input to the engine. Changes are queued and take effect when the next frame begins.
class InputDriver {
  public:
    // `time`: when it happened, in seconds on the engine's clock (Time::timeAsDouble), as a backend
    // that stamps its events knows it; none (the headless backend, tests): the time of the frame the
    // change takes effect in.
    static void Press(std::string_view button, std::optional<double> time = std::nullopt);
    static void Release(std::string_view button, std::optional<double> time = std::nullopt);
    // Down in the next frame, up in the frame after it.
    static void Tap(std::string_view button);
    static void SetPointer(Vector2 position);
    static void SetScreenSize(int width, int height);

    // Called by the engine at the start of each frame: applies the queued changes.
    static void BeginFrame();
    // Forgets every button and queued change (engine boot, tests).
    static void Reset();
};

}  // namespace quorvel
