// ScreenshotTaker: the high-resolution shot for print. A list of cameras is drawn into one picture of
// the configured size off the screen, whatever the window's size, and written as an opaque PNG under
// the data folder's screenshots with the date, time and size in its name. The ordinary F12 capture is
// the window's own (one picture of the window per press) and keeps working beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/png_image.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"

namespace quorvel::capture {

class ScreenshotTaker : public Behaviour {
  public:
    // Larger pictures are refused: the default 2550 x 3300 is 8.4 million pixels (34 MB while drawn).
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    static constexpr const char* kFolder = "screenshots";

    int width = 2550;
    int height = 3300;
    // Drawn in this order, later ones over earlier ones; the main camera when empty.
    std::vector<Ref<Camera>> cameras;
    // Set from a request until its file is written; requests meanwhile are dropped.
    bool busy = false;

    // Starts a shot at the end of this frame unless one is under way; a size past the cap is refused
    // with a logged error.
    void TakeHighResShot();
    // The cameras' picture; headless (nothing is drawn) the first camera's background colour. None,
    // logged, when the backend cannot draw it.
    std::optional<RgbaImage> RenderCameras() const;
    // Writes the picture; the written path, or none (logged).
    std::optional<std::string> SavePng(const RgbaImage& image) const;
    // The data folder's screenshots/quorvel-YYYYmmdd-HHMMSS-WxH.png.
    static std::string FileName(int width, int height);

    // Where the last shot went; empty before one is written.
    const std::string& lastFile() const { return lastFile_; }
    static bool SizeAllowed(int width, int height);

  private:
    Coroutine ShotRoutine();
    std::string lastFile_;
};

}  // namespace quorvel::capture
