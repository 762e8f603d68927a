// Texture: what materials and images show: a picture made in memory (Texture2D) or one a camera or an
// effect draws into (RenderTexture). Sizes are in pixels.
#pragma once

#include <string>

#include "engine/object/object.h"

namespace quorvel {

enum class FilterMode { Point, Bilinear };

class Texture : public Object {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  protected:
    Texture() = default;
    static constexpr int kMaxSide = 16384;
    // 1 to kMaxSide pixels a side; otherwise false, with an error naming the texture and why.
    static bool CheckSize(const char* kind, const std::string& name, int width, int height);
    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
};

}  // namespace quorvel
