// Texture sizes.
#include "engine/render/texture.h"

#include "engine/log/debug.h"

namespace quorvel {

// Accepts a size when both sides lie from 1 to kMaxSide, ends included: 16384 x 1 passes, while 0
// or 16385 on either side logs and returns false.
bool Texture::CheckSize(const char* kind, const std::string& name, int width, int height) {
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) return true;
    Debug::LogError(std::string(kind) + " '" + name + "': " + std::to_string(width) + " x " +
                    std::to_string(height) + " is not a texture size (1 to " + std::to_string(kMaxSide) +
                    " pixels a side)");
    return false;
}

}  // namespace quorvel
