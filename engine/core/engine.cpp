// Engine boot and the outer frame loop: input, audio, world step, present.
#include "engine/core/engine.h"

#include <mutex>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/physics/physics2d.h"
#include "engine/random/random.h"
#include "engine/scene/prefab.h"
#include "engine/ui/ui_input.h"

namespace quorvel {

namespace {
// One static state holds everything a run owns. Boot fills it in order of dependence (backend,
// world, then a mixer that reads the world's time) and Shutdown empties it again, while RunFrame
// passes one time step from the backend through mixer and world. The singles are kept in the order
// made, so that they can be destroyed in reverse. Their mutex covers that list alone; the other
// fields have no lock and belong to the thread that drives the frames.
struct EngineState {
    std::unique_ptr<World> world;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Mixer> mixer;
    bool quit = false;
    std::vector<std::function<void()>> shutdownHooks;
    std::mutex singlesMutex;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> singles;  // in the order made
};
EngineState& State() {
    static EngineState state;
    return state;
}
}  // namespace

void Engine::Boot(EngineOptions options) {
    // A second Boot ends the running world first, with its callbacks, hooks and saved preferences,
    // before any new setting is applied.
    if (IsBooted()) Shutdown();
    EngineState& s = State();
    if (!options.persistentDataPath.empty()) Application::SetPersistentDataPath(options.persistentDataPath);
    if (!options.assetRoot.empty()) Resources::SetRoot(options.assetRoot);
    PlayerPrefs::Reload();
    InputDriver::Reset();
    Physics2D::Reset();
    UiInput::Clear();
    // The optional itself is tested, so a seed of 0 counts as a given seed.
    Random::InitState(options.randomSeed ? *options.randomSeed : Random::TimeSeed());
    s.backend = options.backend ? std::move(options.backend)
                                : std::make_unique<HeadlessBackend>(options.frameSeconds);
    s.world = std::make_unique<World>();
    s.quit = false;
    World::SetCurrent(s.world.get());
    if (options.audio) {
        // The mixer keeps working on the world's time, so the world has to exist first and outlive
        // it.
        s.mixer = std::make_unique<Mixer>(&s.world->time());
        Mixer::SetCurrent(s.mixer.get());
        if (!options.audioRecordingPath.empty()) s.mixer->StartRecording(options.audioRecordingPath);
        s.backend->MixerAttached(s.mixer.get());
    }
}

void Engine::Shutdown() {
    EngineState& s = State();
    // Nothing booted means nothing to do, so a repeated call is harmless.
    if (!s.world) return;
    // The objects go while backend, mixer and current world still exist, because OnDisable and
    // OnDestroy may use them. The world itself is freed further down.
    s.world->Shutdown();
    for (auto& hook : s.shutdownHooks)
        hook();
    // The list is moved out so that the destructors run without the lock and may call Single or
    // DropSingle themselves.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> singles;
    {
        std::lock_guard lock(s.singlesMutex);
        singles.swap(s.singles);
    }
    while (!singles.empty())
        singles.pop_back();
    // Saved this late so that values written by OnDestroy, a hook or a destructor above are
    // included.
    PlayerPrefs::Save();
    if (s.mixer) {
        s.mixer->StopRecording();
        // The backend is told before the mixer is freed, so it can let go of the pointer it got in
        // Boot.
        s.backend->MixerDetaching();
        Mixer::SetCurrent(nullptr);
        s.mixer.reset();
    }
    World::SetCurrent(nullptr);
    s.world.reset();
    s.backend.reset();
    Prefabs::Clear();
}

bool Engine::IsBooted() {
    return static_cast<bool>(State().world);
}

// Needs a booted engine, since backend and world are used without a check.
void Engine::RunFrame() {
    EngineState& s = State();
    double dt = s.backend->BeginFrame();
    InputDriver::BeginFrame();
    // The audio clock moves to the frame's end before the step, which reads it there (a Play() in it
    // starts at the frame's end, as before); the frame's samples are rendered after the step, so a sound
    // it places on a moment inside the frame (the beat it passed) still lands on its sample.
    if (s.mixer) s.mixer->BeginFrame(dt);
    s.world->Step(dt);
    if (s.mixer) {
        s.mixer->RenderFrame();
        s.backend->AudioMixed();
    }
    s.backend->EndFrame();
}

// Runs the full count even if a quit was requested; a caller that cares has to ask quitRequested.
void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        RunFrame();
}

// The condition is tested before each frame and once more after the last. If it already holds no
// frame runs, and maxFrames 0 is a plain test.
bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        RunFrame();
    }
    return condition();
}

void Engine::RunSeconds(double seconds) {
    double start = world().time().unscaledTime;
    // The small tolerance absorbs rounding: sixty steps of 1/60 may add up to just under 1, which
    // would otherwise cost a 61st frame. Frames must have a positive length for this to end.
    while (world().time().unscaledTime - start < seconds - 1e-9)
        RunFrame();
}

World& Engine::world() {
    return *State().world;
}
Backend& Engine::backend() {
    return *State().backend;
}
Mixer* Engine::mixer() {
    return State().mixer.get();
}
// Hooks stay registered across boots. Shutdown iterates over this vector, so a hook must not add
// another one.
void Engine::AddShutdownHook(std::function<void()> hook) {
    State().shutdownHooks.push_back(std::move(hook));
}
void Engine::RequestQuit() {
    State().quit = true;
}
// The engine keeps ownership; the pointer is good until DropSingle or Shutdown.
void* Engine::FindSingle(const void* key) {
    EngineState& s = State();
    std::lock_guard lock(s.singlesMutex);
    for (const auto& [k, object] : s.singles)
        if (k == key) return object.get();
    return nullptr;
}

void* Engine::AddSingle(const void* key, const std::function<std::shared_ptr<void>()>& make) {
    EngineState& s = State();
    std::lock_guard lock(s.singlesMutex);
    // Looked up again because another thread may have made it between FindSingle and this lock.
    for (const auto& [k, object] : s.singles)
        if (k == key) return object.get();
    // make runs with the mutex held, and the mutex is not recursive, so it must not ask for
    // another single. If it throws, nothing is added.
    s.singles.emplace_back(key, make());
    return s.singles.back().second.get();
}

void Engine::DropSingle(const void* key) {
    EngineState& s = State();
    // Declared outside the locked block, so the object is destroyed after the lock is released.
    std::shared_ptr<void> dropped;
    {
        std::lock_guard lock(s.singlesMutex);
        for (auto it = s.singles.begin(); it != s.singles.end(); ++it) {
            if (it->first != key) continue;
            dropped = std::move(it->second);
            s.singles.erase(it);
            break;
        }
    }
}

bool Engine::quitRequested() {
    // The backend test lets this be asked before Boot and after Shutdown.
    return State().quit || (State().backend && State().backend->quitRequested());
}

}  // namespace quorvel
