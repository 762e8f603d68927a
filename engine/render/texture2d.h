// Texture2D: a picture made in memory, its pixels kept as bytes (8 bits a channel, whatever the channel
// order it is declared with). Pixels are written one by one or all at once; Apply() marks them final
// for the drawing side and takes their average colour, which is how the window shows a texture it
// cannot upload.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace quorvel {

// Both hold 8 bits a channel; the order is what a shader reading the bytes expects.
enum class TextureFormat { RGBA32, ARGB32 };

class Texture2D : public Texture {
  public:
    static constexpr int kMaxSize = kMaxSide;

    // A transparent texture. None, with an error, for a side that is not 1 to kMaxSize pixels.
    static Strong<Texture2D> Create(std::string name, int width, int height,
                                    TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    // The PNG under the resources by its path (without ".png"); none, with an error, when it cannot be read.
    static Strong<Texture2D> Load(const std::string& path);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    // Row by row from the lower-left.
    const std::vector<Color32>& pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    // A pixel outside the texture is ignored.
    void SetPixel(int x, int y, Color colour);
    // width × height colours, row by row from the lower-left; any other count is refused with an error.
    bool SetPixels(std::span<const Color> colours);
    void Fill(Color colour);
    // The average of the pixels as they were at the last Apply (transparent before the first).
    void Apply();
    Color averageColor() const { return average_; }
    // Counts the Applies: the drawing side uploads again when it changes.
    unsigned version() const { return version_; }

  protected:
    Texture2D() = default;

  private:
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = false;
    std::vector<Color32> pixels_;
    Color average_ = Color::clear();
    unsigned version_ = 0;
};

// The picture files of the resources as textures, each read once and kept for the process (the UI's raw
// images and the tiles' sides show them); an unreadable one is reported once and stays none.
class Textures {
  public:
    static Strong<Texture2D> Load(const std::string& path);
    // Forgets every texture read (tests, a changed asset root).
    static void Clear();
};

}  // namespace quorvel
