// Boots the engine (world, backend, mixer, data folders) and drives frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/backend.h"
#include "engine/core/world.h"

namespace quorvel {

class Mixer;

struct EngineOptions {
    std::string persistentDataPath;  // empty: the default data folder
    std::string assetRoot;           // empty: the default assets folder
    double frameSeconds = 1.0 / 60.0;
    std::unique_ptr<Backend> backend;  // none: headless with frameSeconds
    // A mixer renders the audio sources before each frame's world step and drives the audio clock.
    bool audio = true;
    std::string audioRecordingPath;  // non-empty: the whole run's audio goes to this WAV file
};

class Engine {
  public:
    static void Boot(EngineOptions options = {});
    // Destroys the world's objects, saves the player preferences and forgets the backend.
    static void Shutdown();
    static bool IsBooted();

    static void RunFrame();
    static void RunFrames(int count);
    // Runs frames until the condition holds; false when maxFrames passed first.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    // Runs frames for this much unscaled time.
    static void RunSeconds(double seconds);

    static World& world();
    static Backend& backend();
    // Null when booted without audio.
    static Mixer* mixer();
    static void RequestQuit();
    // Runs at every shutdown, after the world's objects are gone (a writer thread's final flush).
    static void AddShutdownHook(std::function<void()> hook);
    static bool quitRequested();
};

}  // namespace quorvel
