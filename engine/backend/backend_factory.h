// Picks the backend the executable runs on: a window where there is a display, headless otherwise, or
// what the command line forces.
#pragma once

#include <memory>
#include <string>

#include "engine/backend/backend.h"
#include "engine/backend/window_backend.h"

namespace quorvel {

enum class BackendChoice { Auto, Headless, Window };

class BackendFactory {
  public:
    // True when the environment names a display ($DISPLAY or $WAYLAND_DISPLAY) and the build has SDL.
    static bool DisplayPresent();
    // Auto: a window when a display is present and one opens (else headless; when a display was there
    // but no window opened, *note says why);
    // Headless: headless; Window: a window, or none with the reason in *error.
    static std::unique_ptr<Backend> Create(BackendChoice choice, const WindowOptions& window = {},
                                           std::string* error = nullptr, std::string* note = nullptr);
};

}  // namespace quorvel
