// Test fixture for the window backend on a real (or virtual) display: a fixed-frame software window
// booted as the engine's backend, the folder captures are kept in, and pixel comparisons. Without a
// display the tests skip; with QUORVEL_WINDOW_TESTS=required (the xvfb ctest entries) they fail instead.
#pragma once

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

using Pixel = std::array<std::uint8_t, 4>;

inline bool WindowRequired() {
    const char* v = std::getenv("QUORVEL_WINDOW_TESTS");
    return v && std::string(v) == "required";
}

// Where a test keeps its capture for a person to look at.
inline std::filesystem::path CaptureFolder() {
    return std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "window-captures";
}

inline bool Near(Pixel p, Color expected, int tolerance) {
    auto close = [&](std::uint8_t got, float want) {
        return std::abs(static_cast<int>(got) - static_cast<int>(std::lround(want * 255.0f))) <= tolerance;
    };
    return close(p[0], expected.r) && close(p[1], expected.g) && close(p[2], expected.b);
}

inline std::string Show(Pixel p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

inline std::string Show(Color c) {
    return Show(Pixel{static_cast<std::uint8_t>(std::lround(c.r * 255)),
                      static_cast<std::uint8_t>(std::lround(c.g * 255)),
                      static_cast<std::uint8_t>(std::lround(c.b * 255)), 255});
}

class WindowTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!BackendFactory::DisplayPresent()) {
            if (WindowRequired()) FAIL() << "QUORVEL_WINDOW_TESTS=required but there is no display";
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        // A machine without sound must not fail the drawing tests.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // 1280 x 720, software drawing, frames of exactly 1/60 s and no waiting: runs are repeatable.
    static WindowOptions Fixed() {
        WindowOptions o;
        o.software = true;
        o.vsync = false;
        o.fixedFrameSeconds = 1.0 / 60.0;
        return o;
    }

    // Boots the engine again with a window as its backend (and a mixer when the window has sound); none
    // (and a failure) without one.
    WindowBackend* OpenWindow(WindowOptions options = Fixed()) {
        const bool audio = options.audio;
        std::string error;
        std::unique_ptr<WindowBackend> backend = WindowBackend::Open(options, &error);
        if (!backend) {
            ADD_FAILURE() << "no window: " << error;
            return nullptr;
        }
        WindowBackend* raw = backend.get();
        EngineOptions engine;
        engine.persistentDataPath = data_->str();
        engine.backend = std::move(backend);
        engine.audio = audio;
        Engine::Boot(std::move(engine));
        return raw;
    }

    void BootHeadless() {
        EngineOptions engine;
        engine.persistentDataPath = data_->str();
        Engine::Boot(std::move(engine));
    }

    // The next frame's picture, also written under the capture folder by the test's name (and a suffix).
    static const RgbaImage& Shoot(WindowBackend& window, const std::string& suffix = {}) {
        window.RequestCapture(
            CaptureFolder() /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix + ".png"));
        Engine::RunFrame();
        window.WaitForCaptures();  // the file is written off the frame; callers may read it at once
        return window.lastCapture();
    }

    // The window pixel (from the top-left) at the middle of a UI element.
    static Vector2 PixelOf(const WindowBackend& window, const GameObject& object) {
        const Rect r = RectTransform::Of(object)->WorldRect();
        return window.ScreenToWindowPixel({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    // A left click as the window's own mouse events at a window pixel; the next frame takes it.
    static void PushClick(const WindowBackend& window, Vector2 pixel) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = window.windowId();
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(pixel.x);
            e.button.y = static_cast<int>(pixel.y);
            SDL_PushEvent(&e);
        }
    }

    // The captured pixel where the camera sees a world point.
    static Pixel At(const RgbaImage& shot, const WindowBackend& window, const Camera& camera, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        const Vector2 p = window.ScreenToWindowPixel({s.x, s.y});
        return shot.At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }
};

}  // namespace quorvel::testing

#endif
