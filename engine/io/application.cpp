// Application state behind a mutex; the data folder is resolved and created lazily.
#include "engine/io/application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

struct AppState {
    std::mutex mutex;
    std::string overridePath;
    std::string warnedPath;  // the folder we could not create and already said so
    std::atomic<int> platform{Application::kLinuxPlatform};
    std::atomic<bool> playing{true};
    std::atomic<int> targetFrameRate{-1};
    std::atomic<int> deviceGeneration{0};
};

AppState& State() {
    static AppState state;
    return state;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string Application::DefaultPersistentDataPath() {
    if (std::string dir = Env("QUORVEL_DATA_DIR"); !dir.empty()) return dir;
    // XDG asks for relative values to be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return Files::Combine(xdg, "quorvel");
    }
    if (std::string home = Env("HOME"); !home.empty()) return Files::Combine(home, ".local/share/quorvel");
    return "quorvel-data";  // no home at all: keep data next to the working folder
}

std::string Application::persistentDataPath() {
    AppState& s = State();
    std::string path;
    bool warn = false;
    {
        std::lock_guard lock(s.mutex);
        path = s.overridePath.empty() ? DefaultPersistentDataPath() : s.overridePath;
        // Checked every time: a folder removed while running (tests do) is made again.
        if (!Files::CreateDirectories(path) && s.warnedPath != path) {
            s.warnedPath = path;
            warn = true;
        }
    }
    // Logged outside the lock so a sink may ask for the path itself.
    if (warn) Debug::LogWarning("Cannot create the data folder " + path);
    return path;
}

void Application::SetPersistentDataPath(const std::string& path) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.overridePath = path;
}

std::string Application::dataPath() {
    return Resources::root();
}

int Application::platform() {
    return State().platform.load();
}
void Application::SetPlatform(int platform) {
    State().platform.store(platform);
}
bool Application::isPlaying() {
    return State().playing.load();
}
void Application::SetIsPlaying(bool playing) {
    State().playing.store(playing);
}
int Application::deviceGeneration() {
    return State().deviceGeneration.load();
}
void Application::SetDeviceGeneration(int generation) {
    State().deviceGeneration.store(generation);
}

int Application::targetFrameRate() {
    return State().targetFrameRate.load();
}
void Application::SetTargetFrameRate(int frameRate) {
    State().targetFrameRate.store(frameRate);
}
std::string Application::version() {
    return "0.1.0";
}

}  // namespace quorvel
