// What the player hears against what the game judges, in a window with sound on this machine's default
// device (SDL_AUDIODRIVER picks another): the device's buffer, the clock's lead over the device's render,
// the output latency the beat clock takes off a tap, and tap-to-sound: the time from a tap to the step
// that starts its sound (measured, with taps pushed from another thread at odd moments into real-time
// frames), then the wait for the device's next pull and its buffer. Needs a display: run it as
// `xvfb-run -a ./latency_bench`.
#include <benchmark/benchmark.h>

#if QUORVEL_HAVE_SDL2
#include <SDL.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "model/beat/beat_clock.h"

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

std::atomic<long long> g_tappedAt{0};  // steady-clock nanoseconds of the last tap pushed

long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Notes how long after its tap the step that sees it runs (where a tap's sound is started).
class TapWatch : public Behaviour {
  public:
    std::vector<double> delays;

  protected:
    void Update() override {
        if (Input::GetButtonDown(Buttons::kTap)) delays.push_back((Now() - g_tappedAt.load()) / 1e9);
    }
};

void Push(std::uint32_t window, bool down) {
#if QUORVEL_HAVE_SDL2
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    SDL_PushEvent(&e);
#else
    (void)window, (void)down;
#endif
}

void BM_AudioLatency(benchmark::State& state) {
    if (!BackendFactory::DisplayPresent()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    WindowOptions window;
    window.width = 640;
    window.height = 360;
    window.software = true;
    std::string error;
    std::unique_ptr<WindowBackend> backend = WindowBackend::Open(window, &error);
    if (!backend || !backend->audioOpen()) {
        state.SkipWithError(
            ("no window with sound: " + (backend ? std::string("no device") : error)).c_str());
        return;
    }
    WindowBackend* raw = backend.get();
    const std::uint32_t windowId = raw->windowId();
    EngineOptions options;
    options.backend = std::move(backend);
    Engine::Boot(std::move(options));
    GameObject::Create("Camera")->AddComponent<Camera>();
    Ref<TapWatch> watch = GameObject::Create("Watch")->AddComponent<TapWatch>();
    Engine::RunFrames(30);  // the clock has its lead
    const long long gapsBefore = raw->audioGaps();
    const long long skippedBefore = raw->audioSkippedFrames();
    raw->ResetStats();

    // Taps at odd moments against the frames: 40 to 110 ms apart, each held 20 ms.
    std::atomic<bool> stop{false};
    std::thread tapper([&] {
        std::mt19937 random(12);
        std::uniform_int_distribution<int> gap(40, 110);
        while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
            g_tappedAt = Now();
            Push(windowId, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Push(windowId, false);
        }
    });
    double aheadSum = 0.0;
    long long aheadCount = 0;
    for (auto _ : state) {
        const auto end = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < end) {
            Engine::RunFrame();
            aheadSum += raw->audioQueuedSeconds();
            ++aheadCount;
        }
    }
    stop = true;
    tapper.join();

    const double buffer = static_cast<double>(raw->audioDeviceBufferFrames()) / Mixer::kSampleRate;
    const double latency = raw->audioOutputLatency();
    std::vector<double> delays = watch->delays;
    std::sort(delays.begin(), delays.end());
    double mean = 0.0;
    for (double d : delays)
        mean += d / static_cast<double>(std::max<std::size_t>(delays.size(), 1));
    const double worst = delays.empty() ? 0.0 : delays.back();
    const double p95 = delays.empty() ? 0.0 : delays[delays.size() * 95 / 100];
    state.counters["device_buffer_ms"] = buffer * 1000.0;
    state.counters["output_latency_ms"] = latency * 1000.0;
    state.counters["clock_ahead_of_render_ms"] =
        aheadSum / static_cast<double>(std::max(aheadCount, 1LL)) * 1000.0;
    state.counters["taps"] = static_cast<double>(delays.size());
    state.counters["tap_to_step_mean_ms"] = mean * 1000.0;
    state.counters["tap_to_step_p95_ms"] = p95 * 1000.0;
    state.counters["tap_to_step_worst_ms"] = worst * 1000.0;
    // The step starts a tap's sound where the device renders next: it waits for the next pull (half a
    // buffer on average, a whole one at worst) and then leaves the device's buffer.
    state.counters["tap_to_sound_mean_ms"] = (mean + buffer / 2 + buffer) * 1000.0;
    state.counters["tap_to_sound_p95_ms"] = (p95 + 2 * buffer) * 1000.0;
    state.counters["tap_to_sound_worst_ms"] = (worst + 2 * buffer) * 1000.0;
    // The judge reads a tap on the heard clock: what is left between heard and judged is what the
    // device adds beyond what it reports (SDL reports nothing of its own).
    state.counters["heard_to_judged_ms"] = (latency - BeatClock::HeardDelay()) * 1000.0;
    state.counters["gaps"] = static_cast<double>(raw->audioGaps() - gapsBefore);
    state.counters["skipped_ms"] =
        static_cast<double>(raw->audioSkippedFrames() - skippedBefore) / Mixer::kSampleRate * 1000.0;
    state.counters["frames"] = static_cast<double>(raw->stats().frames);
    state.counters["frames_begun_for_taps"] = static_cast<double>(raw->stats().framesBegunForInput);
    Engine::Shutdown();
}
BENCHMARK(BM_AudioLatency)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
