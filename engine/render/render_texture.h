// RenderTexture: a texture drawn into rather than written pixel by pixel. Its settings are kept for
// whoever draws into it; headless it holds them only.
#pragma once

#include <string>

#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace quorvel {

class RenderTexture : public Texture {
  public:
    // None, with an error, for a side outside 1 to Texture2D::kMaxSize or a depth that is not 0, 16 or 24
    // bits, or an anti-aliasing count that is not 1, 2, 4 or 8.
    static Strong<RenderTexture> Create(std::string name, int width, int height, int depthBits = 0,
                                        TextureFormat format = TextureFormat::ARGB32, int antiAliasing = 1);

    int depth() const { return depth_; }
    TextureFormat format() const { return format_; }
    int antiAliasing() const { return antiAliasing_; }
    bool autoGenerateMips() const { return autoGenerateMips_; }
    void SetAutoGenerateMips(bool value) { autoGenerateMips_ = value; }

  protected:
    RenderTexture() = default;

  private:
    int depth_ = 0;
    TextureFormat format_ = TextureFormat::ARGB32;
    int antiAliasing_ = 1;
    bool autoGenerateMips_ = false;
};

}  // namespace quorvel
