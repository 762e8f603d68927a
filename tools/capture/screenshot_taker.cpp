// ScreenshotTaker: the request guard, the off-screen picture and its file.
#include "tools/capture/screenshot_taker.h"

#include <ctime>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/io/application.h"
#include "model/log/game_log.h"

namespace quorvel::capture {

// Takes a large picture of the cameras off the screen and saves it as a PNG. A request passes the
// busy and size checks, then a coroutine waits for the end of the frame, renders, and saves. The
// busy flag spans that whole routine, and the last path changes only after a successful write. The
// size check multiplies in 64 bits; 8192 x 8192 meets the side limit but exceeds the pixel limit.
bool ScreenshotTaker::SizeAllowed(int w, int h) {
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide &&
           static_cast<long long>(w) * static_cast<long long>(h) <= kMaxPixels;
}

void ScreenshotTaker::TakeHighResShot() {
    if (busy) return;
    if (!SizeAllowed(width, height)) {
        GameLog::Error("ScreenshotTaker: a shot of " + std::to_string(width) + " x " + std::to_string(height) +
                       " is past the limit of " + std::to_string(kMaxSide) + " a side and " +
                       std::to_string(kMaxPixels) + " pixels; none is taken");
        return;
    }
    StartCoroutine(ShotRoutine());
}

Coroutine ScreenshotTaker::ShotRoutine() {
    busy = true;
    co_yield WaitForEndOfFrame();
    if (std::optional<RgbaImage> image = RenderCameras())
        if (std::optional<std::string> path = SavePng(*image)) lastFile_ = *path;
    // Reached after a failed render or write as well, so a failure does not block later requests.
    busy = false;
}

std::optional<RgbaImage> ScreenshotTaker::RenderCameras() const {
    std::vector<Ref<Camera>> list;
    for (const Ref<Camera>& camera : cameras)
        if (camera) list.push_back(camera);
    // The main camera stands in when the list is empty or holds only missing cameras; without one,
    // the list stays empty.
    if (list.empty())
        if (Ref<Camera> main = Camera::main()) list.push_back(main);
    if (std::optional<RgbaImage> drawn = Engine::backend().RenderCameras(list, width, height)) return drawn;
    if (Engine::backend().name() != "headless") {
        GameLog::Error("ScreenshotTaker: the cameras could not be drawn off the screen");
        return std::nullopt;
    }
    // Headless nothing is drawn: the picture is what the first camera clears to.
    RgbaImage image(width, height);
    const Color bg = list.empty() ? Color(0, 0, 0, 1) : list.front()->backgroundColor();
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = byte(bg.r);
        image.pixels[i + 1] = byte(bg.g);
        image.pixels[i + 2] = byte(bg.b);
        image.pixels[i + 3] = 255;
    }
    return image;
}

std::optional<std::string> ScreenshotTaker::SavePng(const RgbaImage& image) const {
    std::string path = FileName(image.width, image.height);
    // Two shots within a second each keep their own file.
    for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n) {
        // Built from a fresh name each time, so the number replaces the earlier one instead of
        // piling up: -2, then -3. The 4 is the length of ".png".
        const std::string base = FileName(image.width, image.height);
        path = base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png";
    }
    std::string error;
    if (!Png::Write(path, image, &error, true)) {
        GameLog::Error("ScreenshotTaker: " + error);
        return std::nullopt;
    }
    GameLog::Info("ScreenshotTaker: shot written to " + path);
    return path;
}

std::string ScreenshotTaker::FileName(int w, int h) {
    const std::time_t now = std::time(nullptr);
    // This text remains in the name if the local time cannot be obtained.
    char stamp[32] = "shot";
    if (std::tm local{}; localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return (std::filesystem::path(Application::persistentDataPath()) / kFolder /
            ("quorvel-" + std::string(stamp) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
        .string();
}

}  // namespace quorvel::capture
