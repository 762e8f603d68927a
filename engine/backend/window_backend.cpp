// Window backend on SDL2: events to buttons, the mixer rendered by the sound device's own thread, the
// cameras' draw lists through SDL_RenderGeometry, read-backs for captures, and frame pacing that a tap
// cuts short.
#include "engine/backend/window_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/backend/effects_draw.h"
#include "engine/backend/frame_pacer.h"
#include "engine/backend/ui_layer.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_queue.h"
#include "engine/render/sprite_renderer.h"

#if QUORVEL_HAVE_SDL2
#define SDL_MAIN_HANDLED
#include <SDL.h>
#endif

namespace quorvel {

using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

Vector2 WindowBackend::ScreenToWindowPixel(Vector2 screen) const {
    return {viewport_.x + screen.x, viewport_.y + viewport_.height - screen.y};
}

void WindowBackend::RequestCapture(std::filesystem::path pngFile) {
    captureRequested_ = true;
    captureFile_ = std::move(pngFile);
}

void WindowBackend::RequestCapture() {
    captureRequested_ = true;
    captureFile_.clear();
}

#if QUORVEL_HAVE_SDL2

namespace {

// The game's code of a key; none for keys the game does not read.
std::optional<KeyCode> KeyOf(SDL_Keycode sym) {
    // Printable keys are their ASCII codes in both.
    if (sym >= 32 && sym < 128) return static_cast<KeyCode>(sym);
    switch (sym) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_F12: return KeyCode::F12;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        default: return std::nullopt;
    }
}

// SDL is initialised once for every open window and audio device, and shut when the last one goes.
int g_sdlUsers = 0;

// The longest frame the game is given: after a stall it slows down instead of leaping.
constexpr double kMaxFrameSeconds = 0.1;
// How hard the frame length leans on the audio queue's error (in proportion, and summed over frames to
// take up a device clock that runs steadily fast or slow), and by how much at most.
constexpr double kAudioSteerGain = 0.1;
constexpr double kAudioSteerSumGain = 0.002;
constexpr double kAudioSteerLimit = 0.0025;
// 2.7 ms at 48 kHz: the device asks for little at a time, so a sound started between two pulls waits
// little for the next one and little in the device after it. A power of two: SDL rounds other sizes up
// and then hands the callback more than the buffer it made.
constexpr int kDeviceBufferFrames = 128;
// The frame wait sleeps on the window's events in slices of at most this many milliseconds.
constexpr int kWaitSliceMs = 4;
// The marker SDL's pump leaves at the end of the queue (SDL_POLLSENTINEL from 2.24 on).
constexpr Uint32 kPollSentinel = 0x7F00;

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

struct TextureEntry {
    SDL_Texture* texture = nullptr;  // none: the file is missing or unreadable; drawn as a plain quad
    int width = 0;
    int height = 0;
};

}  // namespace

struct WindowBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string rendererName;
    bool software = false;
    bool vsync = false;
    double refreshRate = 0.0;

    SDL_AudioDeviceID audio = 0;
    // The device renders the mixer on its own thread as it pulls. The main thread holds this lock
    // whenever it may touch a source, which is always but for the draw, the present and the wait for the
    // next frame; the device takes it for each pull.
    std::mutex audioLock;
    Mixer* mixer = nullptr;      // the one the device renders; set and cleared under audioLock
    bool audioLockHeld = false;  // by the main thread
    std::atomic<long long> pulled{0};
    std::atomic<long long> latePulls{0};   // pulls that waited for the main thread long enough to be heard
    std::atomic<long long> lateFrames{0};  // and the frames of that wait
    long long skippedFrames = 0;           // the render moved on past, to catch up with the clock
    int deviceBufferFrames = 0;
    // How far the frames' clock should be ahead of the device's render when a frame begins.
    long long audioTargetFrames = 0;
    long long frameAudioFrames = 800;
    double outputLatency = 0.0;  // from a sample's place on the clock to its sound leaving the device
    bool audioPrimed = false;
    double audioErrorAverage = 0.0;  // seconds, smoothed
    double audioErrorSum = 0.0;
    // A frame wait cut short by a tap: the deadline the frame after it keeps.
    double resumeAt = 0.0;

    // When a frame begins, the clock is one device buffer and a quarter frame ahead of the render; the
    // frame then adds its own length. So a beat the next frame passes is still ahead of the render when
    // its sound is placed on it, whatever the device pulled meanwhile.
    void SetAudioTarget() {
        const double frame = static_cast<double>(frameAudioFrames) / Mixer::kSampleRate;
        audioTargetFrames = deviceBufferFrames + std::llround(frame / 4 * Mixer::kSampleRate);
        // A sample at the clock is rendered that lead and a frame later, then leaves the device's buffer.
        // SDL reports nothing of the driver's own delay.
        outputLatency = static_cast<double>(audioTargetFrames + frameAudioFrames + deviceBufferFrames) /
                        Mixer::kSampleRate;
    }

    void HoldAudio() {
        if (mixer && !audioLockHeld) {
            audioLock.lock();
            audioLockHeld = true;
        }
    }
    void LetAudioGo() {
        if (audioLockHeld) {
            audioLockHeld = false;
            audioLock.unlock();
        }
    }

    // The device's thread: renders the mixer for each pull. No allocation, no log.
    static void Pull(void* self, Uint8* stream, int bytes) {
        Impl& s = *static_cast<Impl*>(self);
        float* out = reinterpret_cast<float*>(stream);
        const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
        std::unique_lock lock(s.audioLock, std::try_to_lock);
        if (!lock.owns_lock()) {
            // The main thread is in its step: a short wait, unless the frame is a long one.
            const Clock::time_point waitStart = Clock::now();
            lock.lock();
            const long long waited = std::llround(Seconds(Clock::now() - waitStart) * Mixer::kSampleRate);
            if (2 * waited > frames) {
                s.latePulls.fetch_add(1, std::memory_order_relaxed);
                s.lateFrames.fetch_add(waited, std::memory_order_relaxed);
            }
        }
        if (s.mixer)
            s.mixer->RenderLive(out, frames);
        else
            std::fill(out, out + static_cast<std::size_t>(frames) * Mixer::kChannels, 0.0f);
        s.pulled.fetch_add(frames, std::memory_order_relaxed);
    }

    std::unique_ptr<EffectsDraw> effects;
    std::unordered_map<std::string, TextureEntry> textures;
    std::vector<SpriteDraw> draws;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;

    // The tap button is held while any of its sources is.
    bool mouseTap = false;
    bool keyTap = false;
    std::vector<SDL_FingerID> fingers;
    bool tapHeld = false;
    bool escapeHeld = false;
    bool backspaceHeld = false;
    bool backHeld = false;
    bool minimized = false;
    int screenshotCount = 0;

    bool firstFrame = true;
    Uint32 anchorTicks = 0;  // SDL's ticks when the last frame polled its events
    Clock::time_point lastBegin;
    Clock::time_point logicStart;
    Clock::time_point epoch = Clock::now();
    FramePacer pacer;
    double lastPresentSeconds = 0.0;

    // The canvases over the cameras, and the UI's input; made with the renderer, gone before it.
    std::unique_ptr<UiLayer> ui;

    ~Impl() {
        effects.reset();
        ui.reset();
        for (auto& [path, entry] : textures)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        // The device's thread may wait for the lock: closing waits for that thread.
        if (!audioLockHeld) audioLock.lock();
        audioLockHeld = true;
        mixer = nullptr;
        LetAudioGo();
        if (audio) SDL_CloseAudioDevice(audio);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    void Flush(WindowFrameStats& stats) {
        if (!indices.empty()) {
            SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
            ++stats.drawCalls;
        }
        vertices.clear();
        indices.clear();
    }

    void Use(SDL_Texture* texture, WindowFrameStats& stats) {
        if (texture != batchTexture) {
            Flush(stats);
            batchTexture = texture;
        }
    }

    // A quad from its four corners (picture order: lower-left, lower-right, upper-right, upper-left).
    void Quad(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], SDL_Color color) {
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back(SDL_Vertex{p[i], color, uv[i]});
        if (software && Transposed(p)) {
            // The software renderer takes two triangles forming an upright rectangle for a plain copy and
            // loses a quarter turn of the picture; around a middle vertex it draws them as triangles.
            vertices.push_back(SDL_Vertex{{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2},
                                          color,
                                          {(uv[0].x + uv[2].x) / 2, (uv[0].y + uv[2].y) / 2}});
            for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4})
                indices.push_back(base + i);
            return;
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + i);
    }

    // An upright rectangle on screen whose picture runs up or down: turned by a quarter.
    static bool Transposed(const SDL_FPoint (&p)[4]) {
        const float ex = std::abs(p[1].x - p[0].x), ey = std::abs(p[1].y - p[0].y);
        const float fx = std::abs(p[3].x - p[0].x), fy = std::abs(p[3].y - p[0].y);
        return ey > ex && fx > fy && ex <= 1e-3f * ey && fy <= 1e-3f * fx;
    }

    const TextureEntry& TextureFor(const std::string& path) {
        auto found = textures.find(path);
        if (found != textures.end()) return found->second;
        TextureEntry entry;
        const std::string file = Resources::FullPath(path + ".png");
        std::string error;
        std::optional<RgbaImage> image = file.empty() ? std::nullopt : Png::Read(file, &error);
        if (!image) {
            Debug::LogWarning("Window: the texture '" + path + "' cannot be used (" +
                              (file.empty() ? std::string("not an assets path") : error) +
                              "); its sprites are drawn as plain colour");
        } else {
            entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              image->width, image->height);
            if (!entry.texture) {
                Debug::LogWarning("Window: no texture for '" + path + "': " + SDL_GetError());
            } else {
                SDL_UpdateTexture(entry.texture, nullptr, image->pixels.data(), image->width * 4);
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                entry.width = image->width;
                entry.height = image->height;
            }
        }
        return textures.emplace(path, entry).first->second;
    }
};

std::unique_ptr<WindowBackend> WindowBackend::Open(WindowOptions options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<WindowBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!(options.aspect > 0.0f) || !std::isfinite(options.aspect))
        return fail("the aspect must be positive");
    if (options.fixedFrameSeconds && !(*options.fixedFrameSeconds > 0.0 && *options.fixedFrameSeconds <= 1.0))
        return fail("a fixed frame must last more than 0 and at most 1 second");
    options.width = std::clamp(options.width, 64, 16384);
    options.height = std::clamp(options.height, 64, 16384);

    SDL_SetMainReady();
    // Linear filtering: tiles drawn a little smaller than their pictures would shimmer otherwise.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no video: ") + SDL_GetError());
    ++g_sdlUsers;
    std::unique_ptr<WindowBackend> backend(new WindowBackend(std::move(options)));
    // Without a display SDL settles for a window nobody sees; that is no window unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
        return fail("no display (only SDL's " + driver + " video driver started)");
    Impl& s = *backend->impl_;
    const WindowOptions& o = backend->options_;

    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
    if (!s.window) return fail(std::string("no window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(s.window, 160, 90);

    const Uint32 vsyncFlag = o.vsync && !o.fixedFrameSeconds ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!o.software) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!s.renderer) {
        // Drawn in memory and handed to the window as it is: presenting through a GL texture instead
        // costs more than the drawing on a virtual display.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) return fail(std::string("no renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) {
        s.rendererName = info.name ? info.name : "";
        s.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || s.rendererName == "software";
        s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    s.effects = std::make_unique<EffectsDraw>(s.renderer);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0)
        s.refreshRate = mode.refresh_rate;
    backend->UpdateViewport();
    s.ui = std::make_unique<UiLayer>(s.renderer, s.software);
    s.ui->SetEffects(s.effects.get());

    if (o.audio) {
        if (!o.audioDriver.empty())
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, o.audioDriver.c_str(), SDL_HINT_OVERRIDE);
        const bool audioUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!o.audioDriver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!audioUp) {
            Debug::LogWarning(std::string("Window: no sound (") + SDL_GetError() +
                              "); the mixer runs silent");
        } else {
            SDL_AudioSpec want{};
            want.freq = Mixer::kSampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = Mixer::kChannels;
            want.samples = kDeviceBufferFrames;
            want.callback = &Impl::Pull;
            want.userdata = &s;
            SDL_AudioSpec have{};
            s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
            if (!s.audio) {
                Debug::LogWarning(std::string("Window: the sound device cannot be opened (") +
                                  SDL_GetError() + "); the mixer runs silent");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                s.deviceBufferFrames = have.samples > 0 ? have.samples : want.samples;
                const double fps = o.targetFrameRate > 0 ? o.targetFrameRate : 60.0;
                s.frameAudioFrames = std::llround(Mixer::kSampleRate / fps);
                s.SetAudioTarget();
                SDL_PauseAudioDevice(s.audio, 0);
            }
        }
    }
    Debug::Log("Window: " + std::to_string(backend->outputWidth_) + " x " +
               std::to_string(backend->outputHeight_) + " on the " + s.rendererName + " renderer (" + driver +
               "), " + (s.vsync ? "waiting for the display" : "held to the frame rate") +
               (s.audio ? ", sound on" : ", silent"));
    return backend;
}

WindowBackend::WindowBackend(WindowOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

WindowBackend::~WindowBackend() {
    ReleaseAllTaps();
    const bool hadAudio = impl_ && impl_->audio;
    impl_.reset();
    if (hadAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (--g_sdlUsers == 0) SDL_Quit();
}

std::uint32_t WindowBackend::windowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

void WindowBackend::SetWindowSize(int width, int height) {
    if (!impl_->window) return;
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
    UpdateViewport();
}

std::string WindowBackend::rendererName() const {
    return impl_->rendererName;
}
bool WindowBackend::vsync() const {
    return impl_->vsync;
}

bool WindowBackend::audioOpen() const {
    return impl_->audio != 0;
}

double WindowBackend::audioQueuedSeconds() const {
    const Mixer* mixer = impl_->mixer;
    if (!impl_->audio || !mixer) return 0.0;
    return static_cast<double>(mixer->clockSamples() - mixer->renderedSamples()) / Mixer::kSampleRate;
}

long long WindowBackend::audioFramesPlayed() const {
    return impl_->audio ? impl_->pulled.load(std::memory_order_relaxed) : 0;
}

long long WindowBackend::audioStarvedFrames() const {
    return impl_->audio ? impl_->lateFrames.load(std::memory_order_relaxed) : 0;
}

long long WindowBackend::audioGaps() const {
    return impl_->audio ? impl_->latePulls.load(std::memory_order_relaxed) : 0;
}

long long WindowBackend::audioSkippedFrames() const {
    return impl_->skippedFrames;
}

void WindowBackend::MixerAttached(Mixer* mixer) {
    Impl& s = *impl_;
    if (!s.audio || !mixer) return;
    // The main thread keeps the lock from here on but for its draw and wait.
    s.audioLock.lock();
    s.audioLockHeld = true;
    s.mixer = mixer;
    mixer->SetLive(true);
    s.audioPrimed = false;
}

void WindowBackend::MixerDetaching() {
    Impl& s = *impl_;
    if (!s.mixer) return;
    s.HoldAudio();
    s.mixer->SetLive(false);
    s.mixer = nullptr;
    s.LetAudioGo();
}

int WindowBackend::audioDeviceBufferFrames() const {
    return impl_->audio ? impl_->deviceBufferFrames : 0;
}

double WindowBackend::audioOutputLatency() const {
    return impl_->audio ? impl_->outputLatency : 0.0;
}

void WindowBackend::UpdateViewport() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    outputWidth_ = w;
    outputHeight_ = h;
    const float aspect = options_.aspect;
    int vw = w, vh = h;
    if (static_cast<float>(w) > aspect * static_cast<float>(h))
        vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
    else
        vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / aspect)));
    viewport_ = Rect(static_cast<float>((w - vw) / 2), static_cast<float>((h - vh) / 2),
                     static_cast<float>(vw), static_cast<float>(vh));
    InputDriver::SetScreenSize(vw, vh);
}

void WindowBackend::ReleaseAllTaps() {
    if (!impl_) return;
    Impl& s = *impl_;
    s.mouseTap = s.keyTap = false;
    s.fingers.clear();
    s.escapeHeld = s.backspaceHeld = false;
    if (s.tapHeld) InputDriver::Release(Buttons::kTap);
    if (s.backHeld) InputDriver::Release(Buttons::kBack);
    s.tapHeld = s.backHeld = false;
}

void WindowBackend::PollEvents() {
    Impl& s = *impl_;
    // Window points to renderer pixels (they differ on high-density screens), then to the picture.
    auto toScreen = [&](float windowX, float windowY, bool normalised) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(s.window, &ww, &wh);
        const float px =
            normalised ? windowX * outputWidth_
                       : windowX * static_cast<float>(outputWidth_) / static_cast<float>(std::max(ww, 1));
        const float py =
            normalised ? windowY * outputHeight_
                       : windowY * static_cast<float>(outputHeight_) / static_cast<float>(std::max(wh, 1));
        return Vector2(px - viewport_.x, viewport_.y + viewport_.height - py);
    };
    // An event's own time on the game clock: the last frame began at `anchorTicks` and was given game
    // time `anchorTime`, and game time runs with the wall clock between frames. Frames of a fixed length
    // run faster than the wall clock, so they keep the frame's time.
    const bool stamped = !options_.fixedFrameSeconds && World::HasCurrent() && s.anchorTicks != 0;
    const double anchorTime = World::HasCurrent() ? World::Current().time().time : 0.0;
    const double scale = World::HasCurrent() ? World::Current().time().timeScale : 1.0;
    auto stampOf = [&](const SDL_Event& e) -> std::optional<double> {
        if (!stamped) return std::nullopt;
        // Ticks wrap after 49 days; the difference in 32 bits does not mind.
        const auto since = static_cast<std::int32_t>(e.common.timestamp - s.anchorTicks);
        return anchorTime + std::max(0, since) / 1000.0 * scale;
    };
    auto syncButtons = [&](std::optional<double> at) {
        const bool tap = s.mouseTap || s.keyTap || !s.fingers.empty();
        if (tap != s.tapHeld) {
            tap ? InputDriver::Press(Buttons::kTap, at) : InputDriver::Release(Buttons::kTap, at);
            s.tapHeld = tap;
        }
        const bool back = s.escapeHeld || s.backspaceHeld;
        if (back != s.backHeld) {
            back ? InputDriver::Press(Buttons::kBack, at) : InputDriver::Release(Buttons::kBack, at);
            s.backHeld = back;
        }
    };

    // Everything queued, also what came in behind the marker an earlier pump left (SDL_PollEvent stops
    // there): a tap that cut the frame wait short is taken by the frame it began.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == kPollSentinel) continue;
        if (s.ui && s.ui->Consume(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                Engine::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateViewport();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A button held while the window lost focus would never see its release.
                        ReleaseAllTaps();
                        if (World::HasCurrent()) World::Current().SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (World::HasCurrent()) World::Current().SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        s.minimized = true;
                        if (World::HasCurrent()) World::Current().SendApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (s.minimized && World::HasCurrent()) World::Current().SendApplicationPause(false);
                        s.minimized = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, handled as touch
                InputDriver::SetPointer(
                    toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                InputDriver::SetPointer(
                    toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false));
                s.mouseTap = e.type == SDL_MOUSEBUTTONDOWN;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                InputDriver::SetPointer(toScreen(e.tfinger.x, e.tfinger.y, true));
                auto it = std::find(s.fingers.begin(), s.fingers.end(), e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && it == s.fingers.end())
                    s.fingers.push_back(e.tfinger.fingerId);
                if (e.type == SDL_FINGERUP && it != s.fingers.end()) s.fingers.erase(it);
                break;
            }
            case SDL_MOUSEWHEEL:
                InputDriver::Scroll(static_cast<float>(e.wheel.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.repeat) break;
                if (const std::optional<KeyCode> key = KeyOf(e.key.keysym.sym)) {
                    const KeyButtonNameText name = KeyButtonName(*key);
                    down ? InputDriver::Press(name.view()) : InputDriver::Release(name.view());
                }
                switch (e.key.keysym.sym) {
                    case SDLK_SPACE:
                        s.keyTap = down;
                        break;
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        s.escapeHeld = down;
                        break;
                    case SDLK_BACKSPACE:
                        s.backspaceHeld = down;
                        break;
                    case SDLK_F12:
                        if (down) screenshotKey_ = true;
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
        if (s.ui) s.ui->Forward(e, Vector2(Input::mousePosition()));
        // Per event, so a press and release in one poll still reach the game as a press.
        syncButtons(stampOf(e));
    }
    s.anchorTicks = SDL_GetTicks();
    if (s.anchorTicks == 0) s.anchorTicks = 1;
    if (screenshotKey_) {
        screenshotKey_ = false;
        std::filesystem::path folder =
            options_.screenshotFolder.empty()
                ? std::filesystem::path(Application::persistentDataPath()) / "screenshots"
                : options_.screenshotFolder;
        const std::time_t now = std::time(nullptr);
        char stamp[32] = "screenshot";
        if (std::tm local{}; localtime_r(&now, &local))
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        RequestCapture(
            folder / ("quorvel-" + std::string(stamp) + "-" + std::to_string(++s.screenshotCount) + ".png"));
    }
}

double WindowBackend::BeginFrame() {
    Impl& s = *impl_;
    PollEvents();
    const Clock::time_point now = Clock::now();
    double dt;
    if (options_.fixedFrameSeconds) {
        dt = *options_.fixedFrameSeconds;
    } else {
        const double nominal = options_.targetFrameRate > 0 ? 1.0 / options_.targetFrameRate : 1.0 / 60.0;
        dt = s.firstFrame ? nominal : std::clamp(Seconds(now - s.lastBegin), 0.0, kMaxFrameSeconds);
        if (s.mixer) {
            const long long ahead = s.mixer->clockSamples() - s.mixer->renderedSamples();
            // The device rendered past the clock (the main thread was held up in its draw): the game
            // moves on over it as the sound did, so the clock stays with what is heard.
            if (ahead < 0)
                dt = std::min(dt + static_cast<double>(-ahead) / Mixer::kSampleRate, kMaxFrameSeconds);
            // Game time follows the device: a clock further ahead of the render than its target means
            // the frames ran ahead of the sound card, so they are made a touch shorter (and longer below).
            const double error = static_cast<double>(ahead - s.audioTargetFrames) / Mixer::kSampleRate;
            s.audioErrorAverage += 0.1 * (error - s.audioErrorAverage);
            const double sumLimit = kAudioSteerLimit / kAudioSteerSumGain;
            s.audioErrorSum = std::clamp(s.audioErrorSum + error, -sumLimit, sumLimit);
            const double steer = kAudioSteerGain * s.audioErrorAverage + kAudioSteerSumGain * s.audioErrorSum;
            dt = std::max(0.0, dt - std::clamp(steer, -kAudioSteerLimit, kAudioSteerLimit));
        }
    }
    s.firstFrame = false;
    s.lastBegin = now;
    if (World::HasCurrent()) World::Current().time().outputLatency = s.mixer ? s.outputLatency : 0.0;
    s.logicStart = Clock::now();
    return dt;
}

void WindowBackend::AudioMixed() {
    Impl& s = *impl_;
    Mixer* mixer = s.mixer;
    if (!mixer) return;
    // Just after the step the clock should be its target and about one frame ahead of the render.
    const long long clock = mixer->clockSamples();
    const long long wanted = s.audioTargetFrames + s.frameAudioFrames;
    if (!s.audioPrimed || clock - mixer->renderedSamples() > wanted + Mixer::kSampleRate / 20) {
        // The start (silence first gives the device its lead), or far ahead of the device (frames faster
        // than real time, or the long frame after a stall): the render goes on one lead behind the clock,
        // so the sound does not trail the picture.
        if (s.audioPrimed) s.skippedFrames += clock - wanted - mixer->renderedSamples();
        mixer->SetRenderPosition(clock - wanted);
        s.audioPrimed = true;
    }
}

void WindowBackend::Draw() {
    Impl& s = *impl_;
    SDL_Renderer* r = s.renderer;
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect view{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
                        static_cast<int>(viewport_.width), static_cast<int>(viewport_.height)};
    SDL_RenderSetViewport(r, &view);
    DrawCameras(Camera::allCameras(), viewport_.height);
    SDL_RenderSetClipRect(r, nullptr);
    if (s.ui) s.ui->Draw(viewport_.width, viewport_.height);
}

void WindowBackend::DrawCameras(const std::vector<Ref<Camera>>& cameras, float viewHeight) {
    Impl& s = *impl_;
    SDL_Renderer* r = s.renderer;
    for (const Ref<Camera>& camera : cameras) {
        if (!camera) continue;
        const Rect pixels = camera->pixelRect();
        const SDL_Rect clip{static_cast<int>(std::lround(pixels.x)),
                            static_cast<int>(std::lround(viewHeight - pixels.y - pixels.height)),
                            static_cast<int>(std::lround(pixels.width)),
                            static_cast<int>(std::lround(pixels.height))};
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(r, &clip);
        if (camera->clearFlags() == CameraClearFlags::SolidColor) {
            const Color bg = camera->backgroundColor();
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
            SDL_RenderFillRect(r, &clip);
        }

        const WorldToPixel toPixel = WorldToPixel::For(*camera, viewHeight);
        s.effects->DrawUnder(*camera, toPixel, stats_);

        RenderQueue::Collect(*camera, s.draws);
        s.batchTexture = nullptr;
        for (const SpriteDraw& d : s.draws) {
            if (!d.sprite || !(d.color.a > 0.0f)) continue;
            const SDL_Color color{ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b), ToByte(d.color.a)};
            const Sprite& sprite = *d.sprite;
            const TextureEntry& texture = s.TextureFor(sprite.texture());
            const Rect rect = sprite.rect();
            // Sprite rectangles count from the texture's lower-left; texture rows from its top.
            float u0 = 0, u1 = 1, vBottom = 1, vTop = 0;
            float texW = rect.width, texH = rect.height;
            if (texture.texture) {
                texW = static_cast<float>(texture.width);
                texH = static_cast<float>(texture.height);
                u0 = rect.x / texW;
                u1 = (rect.x + rect.width) / texW;
                vBottom = 1.0f - rect.y / texH;
                vTop = 1.0f - (rect.y + rect.height) / texH;
            }
            const SDL_FPoint p0 = toPixel(d.corners[0]), p1 = toPixel(d.corners[1]),
                             p3 = toPixel(d.corners[3]);
            s.Use(texture.texture, stats_);

            const Vector4 border = sprite.border();
            const bool sliced = d.renderer && d.renderer->drawMode() == SpriteDrawMode::Sliced &&
                                border.x + border.y + border.z + border.w > 0.0f;
            // Fractions of the quad along the picture's x and y, and the texture coordinates there.
            float fx[4] = {0, 0, 1, 1}, fy[4] = {0, 0, 1, 1};
            float us[4] = {u0, u0, u1, u1}, vs[4] = {vBottom, vBottom, vTop, vTop};
            int columns = 1, rows = 1;
            if (sliced && d.size.x > 0.0f && d.size.y > 0.0f) {
                const float ppu = sprite.pixelsPerUnit();
                float left = border.x / ppu, right = border.z / ppu, bottom = border.y / ppu,
                      top = border.w / ppu;
                // Borders wider than the quad share it in their own proportion.
                if (left + right > d.size.x) {
                    const float k = d.size.x / (left + right);
                    left *= k, right *= k;
                }
                if (bottom + top > d.size.y) {
                    const float k = d.size.y / (bottom + top);
                    bottom *= k, top *= k;
                }
                const float xs[4] = {0, left / d.size.x, 1 - right / d.size.x, 1};
                const float ys[4] = {0, bottom / d.size.y, 1 - top / d.size.y, 1};
                const float uu[4] = {u0, u0 + border.x / texW, u1 - border.z / texW, u1};
                const float vv[4] = {vBottom, vBottom - border.y / texH, vTop + border.w / texH, vTop};
                std::copy(xs, xs + 4, fx);
                std::copy(ys, ys + 4, fy);
                std::copy(uu, uu + 4, us);
                std::copy(vv, vv + 4, vs);
                columns = rows = 3;
            }
            const SDL_FPoint ex{p1.x - p0.x, p1.y - p0.y}, ey{p3.x - p0.x, p3.y - p0.y};
            auto at = [&](float x, float y) {
                return SDL_FPoint{p0.x + x * ex.x + y * ey.x, p0.y + x * ex.y + y * ey.y};
            };
            // Without slicing only the outer entries count: cells 0 and 3 of each array.
            const int step = columns == 1 ? 3 : 1;
            for (int j = 0; j < 3; j += step) {
                for (int i = 0; i < 3; i += step) {
                    const int i1 = i + step, j1 = j + step;
                    if (fx[i1] <= fx[i] || fy[j1] <= fy[j]) continue;
                    const SDL_FPoint quad[4] = {at(fx[i], fy[j]), at(fx[i1], fy[j]), at(fx[i1], fy[j1]),
                                                at(fx[i], fy[j1])};
                    const SDL_FPoint uv[4] = {
                        {us[i], vs[j]}, {us[i1], vs[j]}, {us[i1], vs[j1]}, {us[i], vs[j1]}};
                    s.Quad(quad, uv, color);
                }
            }
            ++stats_.spritesDrawn;
        }
        s.Flush(stats_);

        s.effects->DrawOver(*camera, toPixel, stats_);
    }
}

std::optional<RgbaImage> WindowBackend::RenderCameras(const std::vector<Ref<Camera>>& cameras, int width,
                                                      int height) {
    Impl& s = *impl_;
    SDL_Renderer* r = s.renderer;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 &&
        ((info.max_texture_width > 0 && width > info.max_texture_width) ||
         (info.max_texture_height > 0 && height > info.max_texture_height))) {
        Debug::LogError("Window: an off-screen picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " is past what the renderer can draw");
        return std::nullopt;
    }
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target || SDL_SetRenderTarget(r, target) != 0) {
        Debug::LogError(std::string("Window: no off-screen picture: ") + SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        return std::nullopt;
    }
    // The cameras measure their pixels on the screen: for the picture, the screen is the picture.
    const Rect savedViewport = viewport_;
    const int savedWidth = Screen::width(), savedHeight = Screen::height();
    const bool savedFull = Screen::fullScreen();
    Screen::SetResolution(width, height, savedFull);
    viewport_ = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    const SDL_Rect all{0, 0, width, height};
    SDL_RenderSetViewport(r, &all);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    DrawCameras(cameras, static_cast<float>(height));
    SDL_RenderSetClipRect(r, nullptr);
    RgbaImage image(width, height);
    const bool read = !image.empty() && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                             image.pixels.data(), width * 4) == 0;
    if (!read) Debug::LogError(std::string("Window: the off-screen picture cannot be read back: ") + SDL_GetError());
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    viewport_ = savedViewport;
    Screen::SetResolution(savedWidth, savedHeight, savedFull);
    if (!read) return std::nullopt;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

void WindowBackend::Capture() {
    Impl& s = *impl_;
    captureRequested_ = false;
    SDL_RenderSetViewport(s.renderer, nullptr);
    RgbaImage image(outputWidth_, outputHeight_);
    if (image.empty() || SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                              image.pixels.data(), outputWidth_ * 4) != 0) {
        Debug::LogError(std::string("Window: the frame cannot be read back: ") + SDL_GetError());
        lastCaptureWritten_ = false;
        return;
    }
    // The window is opaque; some targets leave the alpha byte undefined.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    lastCapture_ = std::make_shared<const RgbaImage>(std::move(image));
    lastCaptureFile_ = captureFile_;
    lastCaptureWritten_ = false;
    // Encoding takes several frames' time: the worker writes the file.
    if (!captureFile_.empty()) captureWriter_.Submit(captureFile_, lastCapture_);
}

void WindowBackend::CollectCaptures() {
    for (CaptureWriter::Result& result : captureWriter_.TakeFinished()) {
        if (result.written) {
            Debug::Log("Window: frame written to " + result.file.string());
            capturesWritten_.push_back(result.file);
        } else {
            Debug::LogError("Window: " + result.error);
        }
        if (result.file == lastCaptureFile_) lastCaptureWritten_ = result.written;
    }
}

void WindowBackend::WaitForCaptures() {
    captureWriter_.WaitIdle();
    CollectCaptures();
}

bool WindowBackend::CaptureWritten(const std::filesystem::path& pngFile) const {
    return std::find(capturesWritten_.begin(), capturesWritten_.end(), pngFile) != capturesWritten_.end();
}

const RgbaImage& WindowBackend::lastCapture() const {
    static const RgbaImage kNone;
    return lastCapture_ ? *lastCapture_ : kNone;
}

namespace {

// A button change or a quit waits in the queue: the frame should run now, not at its deadline.
bool ButtonEventWaiting() {
    return SDL_HasEvents(SDL_KEYDOWN, SDL_KEYUP) || SDL_HasEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) ||
           SDL_HasEvent(SDL_FINGERDOWN) || SDL_HasEvent(SDL_FINGERUP) || SDL_HasEvent(SDL_QUIT);
}

}  // namespace

void WindowBackend::WaitForNextFrame() {
    Impl& s = *impl_;
    if (options_.fixedFrameSeconds || !(options_.targetFrameRate > 0)) return;
    // The display's own rate where the renderer waits for it (and it is known), else the target.
    const double rate = s.vsync && s.refreshRate > 0 ? s.refreshRate : options_.targetFrameRate;
    s.pacer.SetPeriod(1.0 / rate);
    auto now = [&] { return Seconds(Clock::now() - s.epoch); };
    // The frame after one a tap began early keeps the deadline that was cut short.
    const double until = s.resumeAt > 0.0 ? s.resumeAt : s.pacer.After(now(), s.lastPresentSeconds, s.vsync);
    s.resumeAt = 0.0;
    // Not a blind sleep: a tap ends the wait, so its frame (and the sound it starts) runs at once.
    for (double t = now(); t < until; t = now()) {
        SDL_PumpEvents();
        if (ButtonEventWaiting()) {
            s.resumeAt = until;
            ++stats_.framesBegunForInput;
            return;
        }
        const double left = until - t;
        const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, kPollSentinel - 1) +
                           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, kPollSentinel + 1, SDL_LASTEVENT);
        if (left > 0.001 && queued == 0) {
            // Nothing queued: sleep on the window's events (the last millisecond in the plain sleep below).
            SDL_WaitEventTimeout(nullptr, std::min(kWaitSliceMs, static_cast<int>(left * 1000.0)));
        } else {
            // Other events wait for the frame (pointer motion): check again shortly.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.0005)));
        }
    }
}

void WindowBackend::EndFrame() {
    Impl& s = *impl_;
    // The draw and the wait touch no source: the device renders meanwhile without waiting.
    s.LetAudioGo();
    const Clock::time_point drawStart = Clock::now();
    stats_.logicSeconds += Seconds(drawStart - s.logicStart);
    Draw();
    Clock::time_point drawEnd = Clock::now();
    stats_.drawSeconds += Seconds(drawEnd - drawStart);
    CollectCaptures();
    if (captureRequested_) {
        Capture();
        const Clock::time_point captured = Clock::now();
        stats_.captureSeconds += Seconds(captured - drawEnd);
        drawEnd = captured;
    }
    SDL_RenderPresent(s.renderer);
    const Clock::time_point presented = Clock::now();
    s.lastPresentSeconds = Seconds(presented - drawEnd);
    stats_.drawSeconds += s.lastPresentSeconds;
    WaitForNextFrame();
    stats_.waitSeconds += Seconds(Clock::now() - presented);
    ++stats_.frames;
    s.HoldAudio();
}

#else  // no SDL in this build

struct WindowBackend::Impl {};

std::unique_ptr<WindowBackend> WindowBackend::Open(WindowOptions, std::string* error) {
    if (error) *error = "this build has no window support (SDL2 was not found)";
    return nullptr;
}

WindowBackend::WindowBackend(WindowOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}
WindowBackend::~WindowBackend() = default;
const RgbaImage& WindowBackend::lastCapture() const {
    static const RgbaImage kNone;
    return kNone;
}
void WindowBackend::WaitForCaptures() {}
bool WindowBackend::CaptureWritten(const std::filesystem::path&) const {
    return false;
}
double WindowBackend::BeginFrame() {
    return 1.0 / 60.0;
}
void WindowBackend::EndFrame() {}
std::uint32_t WindowBackend::windowId() const {
    return 0;
}
void WindowBackend::SetWindowSize(int, int) {}
std::string WindowBackend::rendererName() const {
    return {};
}
bool WindowBackend::vsync() const {
    return false;
}
bool WindowBackend::audioOpen() const {
    return false;
}
double WindowBackend::audioQueuedSeconds() const {
    return 0.0;
}
long long WindowBackend::audioFramesPlayed() const {
    return 0;
}
void WindowBackend::PollEvents() {}
void WindowBackend::UpdateViewport() {}
void WindowBackend::ReleaseAllTaps() {}
void WindowBackend::AudioMixed() {}
void WindowBackend::MixerAttached(Mixer*) {}
void WindowBackend::MixerDetaching() {}
long long WindowBackend::audioStarvedFrames() const {
    return 0;
}
long long WindowBackend::audioGaps() const {
    return 0;
}
long long WindowBackend::audioSkippedFrames() const {
    return 0;
}
int WindowBackend::audioDeviceBufferFrames() const {
    return 0;
}
double WindowBackend::audioOutputLatency() const {
    return 0.0;
}
void WindowBackend::Draw() {}
void WindowBackend::DrawCameras(const std::vector<Ref<Camera>>&, float) {}
std::optional<RgbaImage> WindowBackend::RenderCameras(const std::vector<Ref<Camera>>&, int, int) {
    return std::nullopt;
}
void WindowBackend::Capture() {}
void WindowBackend::WaitForNextFrame() {}

#endif

}  // namespace quorvel
