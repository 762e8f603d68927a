// The window the window benchmarks draw in: 16:9 at a width, software drawing as under a virtual
// display, frames of 1/60 s without waiting (as fast as it draws; the game still steps 1/60 s a frame).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"

namespace quorvel::bench {

// None, with the benchmark skipped and the reason given, without a display or a window.
inline std::unique_ptr<WindowBackend> OpenWindow(benchmark::State& state, int width) {
    if (!BackendFactory::DisplayPresent()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return nullptr;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowOptions window;
    window.width = width;
    window.height = width * 9 / 16;
    window.software = true;
    window.vsync = false;
    window.fixedFrameSeconds = 1.0 / 60.0;
    std::string error;
    std::unique_ptr<WindowBackend> backend = WindowBackend::Open(window, &error);
    if (!backend) state.SkipWithError(("no window: " + error).c_str());
    return backend;
}

}  // namespace quorvel::bench
