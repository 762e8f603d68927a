// RenderTexture settings and their checks.
#include "engine/render/render_texture.h"

#include <memory>

#include "engine/log/debug.h"

namespace quorvel {

namespace {
// Creates render textures from settings that are checked together before anything is allocated, so
// a refused request leaves no half-built object. RenderTextureMaker lets make_shared reach the
// constructor.
struct RenderTextureMaker : RenderTexture {};
}  // namespace

Strong<RenderTexture> RenderTexture::Create(std::string name, int width, int height, int depthBits,
                                            TextureFormat format, int antiAliasing) {
    const bool sized =
        width >= 1 && height >= 1 && width <= Texture2D::kMaxSize && height <= Texture2D::kMaxSize;
    // Depth and anti-aliasing accept listed values, not ranges: a depth of 16 passes and 17 fails,
    // and 1 is the lowest anti-aliasing value taken.
    const bool depthOk = depthBits == 0 || depthBits == 16 || depthBits == 24;
    const bool aaOk = antiAliasing == 1 || antiAliasing == 2 || antiAliasing == 4 || antiAliasing == 8;
    if (!sized || !depthOk || !aaOk) {
        Debug::LogError("RenderTexture '" + name + "': " + std::to_string(width) + " x " +
                        std::to_string(height) + ", depth " + std::to_string(depthBits) + ", anti-aliasing " +
                        std::to_string(antiAliasing) + " is not a render texture");
        // The caller gets an empty handle and has to test for it.
        return {};
    }
    auto texture = std::make_shared<RenderTextureMaker>();
    // The name is moved only here because the error message above still needs it.
    texture->SetName(std::move(name));
    texture->width_ = width;
    texture->height_ = height;
    texture->depth_ = depthBits;
    texture->format_ = format;
    texture->antiAliasing_ = antiAliasing;
    return Strong<RenderTexture>(std::move(texture));
}

}  // namespace quorvel
