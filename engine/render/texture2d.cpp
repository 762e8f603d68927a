// Texture pixels and their average.
#include "engine/render/texture2d.h"

#include <memory>

#include "engine/log/debug.h"

namespace quorvel {

namespace {
// Makes pixel grids, edits them and averages them. Create checks the size and allocates width ×
// height pixels through TextureMaker, which gives make_shared a public way past Texture2D's
// protected constructor. SetPixels and Fill change the bytes but leave the average alone, so Apply
// must run after them before averageColor reflects the change.
struct TextureMaker : Texture2D {};
}  // namespace

Strong<Texture2D> Texture2D::Create(std::string name, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        Debug::LogError("Texture2D '" + name + "': " + std::to_string(width) + " x " +
                        std::to_string(height) + " is not a texture size (1 to " + std::to_string(kMaxSize) +
                        " pixels a side)");
        return {};
    }
    auto texture = std::make_shared<TextureMaker>();
    texture->SetName(std::move(name));
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32());
    return Strong<Texture2D>(std::move(texture));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // Rows are stored one after another: with width 4, pixel (1, 2) is at 2 * 4 + 1 = 9.
    return Color(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

bool Texture2D::SetPixels(std::span<const Color> colours) {
    // Checked before the first write, so a refused call leaves the old pixels whole.
    if (colours.size() != pixels_.size()) {
        Debug::LogError("Texture2D '" + name() + "': " + std::to_string(colours.size()) + " colours for " +
                        std::to_string(pixels_.size()) + " pixels");
        return false;
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        pixels_[i] = Color32(colours[i]);
    return true;
}

void Texture2D::Fill(Color colour) {
    const Color32 c(colour);
    for (Color32& p : pixels_)
        p = c;
}

void Texture2D::Apply() {
    double r = 0, g = 0, b = 0, a = 0;
    for (const Color32& p : pixels_) {
        r += p.r, g += p.g, b += p.b, a += p.a;
    }
    // Bytes run to 255, so dividing by 255 × count averages and scales to 0..1 at once: reds 255
    // and 0 give 255 / 510 = 0.5.
    const double n = 255.0 * static_cast<double>(pixels_.size());
    average_ = Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n),
                     static_cast<float>(a / n));
}

}  // namespace quorvel
