// WindowBackend: the game in a real window (SDL2): draws what the cameras see, plays the mixer's samples
// on the sound card, and turns mouse, touch and keyboard into the engine's buttons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/capture_writer.h"
#include "engine/backend/png_image.h"
#include "engine/math/vector.h"
#include "engine/render/rect.h"

namespace quorvel {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Quorvel";
    // The picture keeps this shape (width over height) in any window; the rest is black bars.
    float aspect = 16.0f / 9.0f;
    bool vsync = true;
    // Frames are held to this rate when the renderer does not wait for the display; 0: as fast as it goes.
    double targetFrameRate = 60.0;
    // Tests and benchmarks: every frame this long whatever the wall clock says, and no waiting.
    std::optional<double> fixedFrameSeconds;
    bool software = false;    // the software renderer even where a faster one exists
    bool audio = true;        // open a sound device for the mixer
    std::string audioDriver;  // empty: SDL's choice (or $SDL_AUDIODRIVER)
    bool hidden = false;
    // F12 writes a screenshot here (empty: the data folder's screenshots/).
    std::filesystem::path screenshotFolder;
};

// Time spent per part of the frame, summed since the window opened (or the last ResetStats).
struct WindowFrameStats {
    long long frames = 0;
    double logicSeconds = 0.0;  // from the end of BeginFrame to the start of EndFrame: audio mix and world
    double drawSeconds = 0.0;   // building and issuing the draw lists, and presenting
    double waitSeconds = 0.0;   // holding to the target frame rate
    long long framesBegunForInput = 0;  // waits a tap (or another button) cut short
    double captureSeconds = 0.0;        // reading frames back
    long long spritesDrawn = 0;
    long long particlesDrawn = 0;
    long long meshesDrawn = 0;
    long long labelsDrawn = 0;  // texts in the world, outside the canvases
    long long drawCalls = 0;
};

class WindowBackend : public Backend {
  public:
    // None, with the reason in *error, when there is no SDL in this build, no display, or the window or
    // its renderer cannot be made.
    static std::unique_ptr<WindowBackend> Open(WindowOptions options = {}, std::string* error = nullptr);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    std::string name() const override { return "window"; }
    // Polls the window's events into InputDriver and returns the frame's length: fixed, or measured and
    // steered so the frames' audio clock keeps a steady lead over what the sound device has rendered.
    double BeginFrame() override;
    // Draws every camera, fulfils a capture request, presents, and waits for the next frame's time (a
    // tap ends the wait early).
    void EndFrame() override;
    bool quitRequested() const override { return quit_; }
    std::optional<RgbaImage> RenderCameras(const std::vector<Ref<Camera>>& cameras, int width,
                                           int height) override;

    // The next EndFrame reads its picture back (the whole window, bars included) and writes it here.
    void RequestCapture(std::filesystem::path pngFile);
    // The next EndFrame reads its picture back into lastCapture() only.
    void RequestCapture();
    // The last picture read back; empty before the first.
    const RgbaImage& lastCapture() const;
    // Where the last capture goes, and whether it was written. The frame only reads the pixels; a
    // worker writes the file, so this turns true a little later (WaitForCaptures waits for it).
    const std::filesystem::path& lastCaptureFile() const { return lastCaptureFile_; }
    bool lastCaptureWritten() const { return lastCaptureWritten_; }
    // Blocks until every picture asked for is written (or failed), and logs each outcome.
    void WaitForCaptures();
    // Whether the picture asked for under this name was written; false while it is pending or when
    // it failed or was never asked for.
    bool CaptureWritten(const std::filesystem::path& pngFile) const;

    // The letterboxed picture in renderer pixels from the top-left of the window; Screen::width() and
    // height() are its size.
    Rect viewport() const { return viewport_; }
    // Renderer pixel (from the top-left, as in a capture) of a screen point (pixels from the lower-left
    // of the picture, as Camera::WorldToScreenPoint gives).
    Vector2 ScreenToWindowPixel(Vector2 screen) const;
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    // SDL's id of the window, for events made up by tests.
    std::uint32_t windowId() const;
    void SetWindowSize(int width, int height);
    std::string rendererName() const;
    // True when presenting waits for the display; otherwise frames are held to the target rate.
    bool vsync() const;

    // True when a sound device plays the mixer; false for silent mixing.
    bool audioOpen() const;
    // Seconds the frames' audio clock is ahead of what the device has rendered.
    double audioQueuedSeconds() const;
    // Frames the device has taken since it opened (at the mixer's rate), silence before the mixer
    // included.
    long long audioFramesPlayed() const;
    // Pulls that waited for the main thread longer than half the device's buffer (likely gaps in the
    // sound), and the frames they waited.
    long long audioStarvedFrames() const;
    long long audioGaps() const;
    // Frames the device never rendered because the clock ran far ahead of it (a device held up, or
    // frames faster than real time): the render jumped on to one lead behind the clock.
    long long audioSkippedFrames() const;
    // The device's buffer (what it pulls at a time), and from a sample's place on the clock to its
    // sound: the clock's lead over the render and the device's buffer. 0 without a device.
    int audioDeviceBufferFrames() const;
    double audioOutputLatency() const;
    // The device renders the engine's mixer on its own thread (Mixer::SetLive) while one is attached.
    void MixerAttached(Mixer* mixer) override;
    void MixerDetaching() override;
    // After the step: the render starts one lead behind the clock, and catches up when far behind.
    void AudioMixed() override;

    const WindowFrameStats& stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

  private:
    struct Impl;
    explicit WindowBackend(WindowOptions options);

    void PollEvents();
    void UpdateViewport();
    void ReleaseAllTaps();
    void Draw();
    void DrawCameras(const std::vector<Ref<Camera>>& cameras, float viewHeight);
    void Capture();
    void WaitForNextFrame();

    WindowOptions options_;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
    Rect viewport_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;

    void CollectCaptures();

    bool captureRequested_ = false;
    std::filesystem::path captureFile_;
    std::shared_ptr<const RgbaImage> lastCapture_;
    std::filesystem::path lastCaptureFile_;
    bool lastCaptureWritten_ = false;
    std::vector<std::filesystem::path> capturesWritten_;
    CaptureWriter captureWriter_;
    bool screenshotKey_ = false;

    WindowFrameStats stats_;
};

}  // namespace quorvel
