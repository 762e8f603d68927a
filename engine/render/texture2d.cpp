// Texture pixels, their average, and textures read from PNG files.
#include "engine/render/texture2d.h"

#include <map>
#include <memory>

#include "engine/backend/png_image.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {
struct TextureMaker : Texture2D {};
}  // namespace

Strong<Texture2D> Texture2D::Create(std::string name, int width, int height, TextureFormat format,
                                    bool mipChain) {
    if (!CheckSize("Texture2D", name, width, height)) return {};
    auto texture = std::make_shared<TextureMaker>();
    texture->SetName(std::move(name));
    texture->width_ = width;
    texture->height_ = height;
    texture->format_ = format;
    texture->mipChain_ = mipChain;
    texture->pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32());
    return Strong<Texture2D>(std::move(texture));
}

Strong<Texture2D> Texture2D::Load(const std::string& path) {
    const std::string file = Resources::FullPath(path + ".png");
    std::string error = "not found under the resources";
    std::optional<RgbaImage> image = file.empty() ? std::nullopt : Png::Read(file, &error);
    if (!image) {
        Debug::LogError("Texture2D '" + path + "' cannot be read: " + error);
        return {};
    }
    Strong<Texture2D> texture = Create(path, image->width, image->height);
    if (!texture) return {};
    // PNG rows run from the top; texture rows from the bottom.
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const auto p = image->At(x, image->height - 1 - y);
            texture->pixels_[static_cast<std::size_t>(y) * image->width + x] =
                Color32(p[0], p[1], p[2], p[3]);
        }
    }
    texture->Apply();
    return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return Color(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void Texture2D::SetPixel(int x, int y, Color colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = Color32(colour);
}

bool Texture2D::SetPixels(std::span<const Color> colours) {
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
    const double n = 255.0 * static_cast<double>(pixels_.size());
    average_ = Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n),
                     static_cast<float>(a / n));
    ++version_;
}

namespace {
std::map<std::string, Strong<Texture2D>, std::less<>>& Loaded() {
    static std::map<std::string, Strong<Texture2D>, std::less<>> loaded;
    return loaded;
}
}  // namespace

Strong<Texture2D> Textures::Load(const std::string& path) {
    auto& loaded = Loaded();
    auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    Strong<Texture2D> texture = Texture2D::Load(path);
    loaded.emplace(path, texture);
    return texture;
}

void Textures::Clear() {
    Loaded().clear();
}

}  // namespace quorvel
