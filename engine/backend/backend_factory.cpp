// Backend choice: headless, a window, or whichever the environment allows.
#include "engine/backend/backend_factory.h"

#include <cstdlib>

namespace quorvel {

namespace {

// Turns a backend choice into a backend. A headless choice is met at once, the others try to open
// a window, and only a forced window lets that failure reach the caller as null.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

bool BackendFactory::DisplayPresent() {
#if QUORVEL_HAVE_SDL2
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

std::unique_ptr<Backend> BackendFactory::Create(BackendChoice choice, const WindowOptions& window,
                                                std::string* error, std::string* note) {
    if (choice == BackendChoice::Headless) return std::make_unique<HeadlessBackend>();
    if (choice == BackendChoice::Auto && !DisplayPresent()) return std::make_unique<HeadlessBackend>();
    std::string why;
    if (std::unique_ptr<WindowBackend> opened = WindowBackend::Open(window, &why)) return opened;
    if (choice == BackendChoice::Window) {
        if (error) *error = why;
        return nullptr;
    }
    // Only Auto gets here: a display was named but no window opened. The caller still receives a
    // backend, so the reason goes in the note.
    if (note) *note = "no window (" + why + "): playing headless";
    return std::make_unique<HeadlessBackend>();
}

}  // namespace quorvel
