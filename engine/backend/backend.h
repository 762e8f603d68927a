// The seam between the engine and what drives it: headless for tests and simulation, a window later.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/png_image.h"
#include "engine/object/object.h"

namespace quorvel {

class Camera;
class Mixer;

class Backend {
  public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    // Polls input (through InputDriver) and returns the length of the coming frame in seconds.
    virtual double BeginFrame() = 0;
    // The mixer has made the frame's sound (Mixer::frameBuffer): a backend with a device hands it over.
    virtual void AudioMixed() {}
    // The engine's mixer from boot to shutdown: a backend whose device renders it on its own thread
    // takes it over here and lets it go before it is destroyed.
    virtual void MixerAttached(Mixer* mixer) { (void)mixer; }
    virtual void MixerDetaching() {}
    // Presents what the frame drew; headless does nothing.
    virtual void EndFrame() {}
    virtual bool quitRequested() const { return false; }
    // The cameras drawn in order into one width x height picture off the screen (no canvases); none
    // from a backend that draws nothing.
    virtual std::optional<RgbaImage> RenderCameras(const std::vector<Ref<Camera>>& cameras, int width,
                                                   int height) {
        (void)cameras, (void)width, (void)height;
        return std::nullopt;
    }
};

// Fixed frame length, no window, no sound card: every run is the same for the same input script.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}
    std::string name() const override { return "headless"; }
    double BeginFrame() override { return frameSeconds_; }
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    double frameSeconds() const { return frameSeconds_; }

  private:
    double frameSeconds_;
};

}  // namespace quorvel
