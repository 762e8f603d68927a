// Boots the engine (world, backend, mixer, data folders) and drives frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
    // The seed of the engine's Random; none: one from the time. A seeded headless run is the same run
    // every time, sound variants and shakes included.
    std::optional<std::uint32_t> randomSeed;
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

    // The objects there is one of by nature for a run of the engine (the save store): made by `make`
    // on first use, and destroyed at shutdown once the world's objects are gone and the shutdown hooks
    // have run, the last made first. Any thread may ask.
    template <class T, class Make>
    static T& Single(Make&& make) {
        if (void* found = FindSingle(SingleKey<T>())) return *static_cast<T*>(found);
        return *static_cast<T*>(AddSingle(SingleKey<T>(), [&]() -> std::shared_ptr<void> { return make(); }));
    }
    // Destroys the one of T now, if there is one (outside the engine's lock); the next use makes another.
    template <class T>
    static void DropSingle() {
        DropSingle(SingleKey<T>());
    }

  private:
    template <class T>
    static const void* SingleKey() {
        static const char key = 0;
        return &key;
    }
    static void* FindSingle(const void* key);
    // Makes it under the lock unless another thread did first.
    static void* AddSingle(const void* key, const std::function<std::shared_ptr<void>()>& make);
    static void DropSingle(const void* key);
};

}  // namespace quorvel
