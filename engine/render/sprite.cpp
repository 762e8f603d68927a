// Sprite validation and the sprite library: registered sprites and image files read by their header.
#include "engine/render/sprite.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Checks and builds sprites, and finds them by path through one process-wide library. Load tries
// the registered sprites first, then LoadFile, which takes a picture's size from its PNG header
// and keeps the resulting sprite under the file's full path. LoadAll merges both sources for a
// single folder. SpriteMaker is there because std::make_shared cannot reach Sprite's protected
// constructor, while a derived type can.
struct SpriteMaker : Sprite {};

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

struct Library {
    std::map<std::string, Strong<Sprite>, std::less<>> registered;  // by resources path
    std::map<std::string, Strong<Sprite>, std::less<>> files;       // by absolute file path
};

Library& Lib() {
    static Library lib;
    return lib;
}

// Width and height from a PNG header; none when the file is not one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ReadPngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Enough for the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then width
    // at 16 and height at 20. The pixels are never decoded.
    std::array<unsigned char, 24> h{};
    // Also fails when the file could not be opened or is shorter than 24 bytes.
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != kSignature[i]) return std::nullopt;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
    auto be32 = [&](int at) {
        // PNG stores numbers with the high byte first: bytes 0, 0, 2, 128 give 2 * 256 + 128 =
        // 640. Widening each byte before the shift keeps the top one out of the sign bit of an
        // int.
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    const std::uint32_t w = be32(16), ht = be32(20);
    // The format caps both at 2^31 - 1; zero is not a picture.
    if (w == 0 || ht == 0 || w > 0x7fffffffu || ht > 0x7fffffffu) return std::nullopt;
    return std::make_pair(w, ht);
}

std::string BaseName(std::string_view path) {
    // "characters/pip/idle_0" gives "idle_0"; a path without a slash is returned whole.
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The image file for a path, read once per absolute location (tests move the assets folder).
Ref<Sprite> LoadFile(std::string_view path, bool warnIfMissing) {
    const std::string file = Resources::FullPath(std::string(path) + ".png");
    if (file.empty()) return {};
    // Only successes are kept, so a file that was missing or unreadable is tried again on the next
    // call.
    if (auto it = Lib().files.find(file); it != Lib().files.end()) return it->second;
    std::error_code ec;
    // The error code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (warnIfMissing) Debug::LogWarning("Sprite '" + std::string(path) + "' not found");
        return {};
    }
    auto size = ReadPngSize(file);
    if (!size) {
        Debug::LogWarning("Sprite file '" + file + "' is not a readable PNG image; skipped");
        return {};
    }
    Strong<Sprite> sprite =
        Sprite::Create(BaseName(path), std::string(path),
                       Rect(0, 0, static_cast<float>(size->first), static_cast<float>(size->second)));
    if (!sprite) return {};
    return Lib().files[file] = sprite;
}

}  // namespace

Strong<Sprite> Sprite::Create(std::string name, std::string texture, Rect rect, Vector2 pivot,
                              float pixelsPerUnit, Vector4 border) {
    const std::string label = "Sprite '" + name + "': ";
    if (!(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
          std::isfinite(rect.height)) ||
        !(rect.width > 0.0f) || !(rect.height > 0.0f)) {
        Debug::LogError(label + "its rectangle needs a positive, finite width and height");
        return {};
    }
    if (!std::isfinite(pixelsPerUnit) || !(pixelsPerUnit > 0.0f)) {
        Debug::LogError(label + "pixels per unit must be a positive, finite number");
        return {};
    }
    if (!Finite(pivot)) {
        Debug::LogError(label + "its pivot must be finite");
        return {};
    }
    // Written as a negated >= so that NaN, which fails every comparison, is refused too. With no
    // side negative, a single infinite one makes the sum infinite.
    if (!(border.x >= 0.0f && border.y >= 0.0f && border.z >= 0.0f && border.w >= 0.0f) ||
        !std::isfinite(border.x + border.y + border.z + border.w)) {
        Debug::LogError(label + "its border must be finite and not negative");
        return {};
    }
    auto sprite = std::make_shared<SpriteMaker>();
    sprite->SetName(std::move(name));
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    sprite->border_ = border;
    return Strong<Sprite>(std::shared_ptr<Sprite>(sprite));
}

void Sprites::Register(const std::string& path, Strong<Sprite> sprite) {
    if (!Resources::IsSafeRelativePath(path)) {
        Debug::LogWarning("Sprite path '" + path + "' is not a relative assets path; not registered");
        return;
    }
    if (!sprite) {
        Debug::LogWarning("No sprite given for '" + path + "'; not registered");
        return;
    }
    Lib().registered[path] = std::move(sprite);
}

Ref<Sprite> Sprites::Load(std::string_view path) {
    if (!Resources::IsSafeRelativePath(path)) {
        Debug::LogWarning("Sprite path '" + std::string(path) + "' is not a relative assets path");
        return {};
    }
    // A registered sprite hides an image file of the same path, which is then not even opened.
    if (auto it = Lib().registered.find(path); it != Lib().registered.end()) return it->second;
    return LoadFile(path, true);
}

std::vector<Ref<Sprite>> Sprites::LoadAll(std::string_view folder) {
    std::vector<Ref<Sprite>> out;
    std::string prefix(folder);
    // "ui" and "ui/" must give the same prefix, as one slash is added back below.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    // An empty prefix means the assets folder itself and skips the path check.
    if (!prefix.empty() && !Resources::IsSafeRelativePath(prefix)) {
        Debug::LogWarning("Sprite folder '" + std::string(folder) + "' is not a relative assets path");
        return out;
    }
    // The closing slash keeps folder "ui" from matching "uikit/button".
    const std::string lead = prefix.empty() ? "" : prefix + "/";
    std::map<std::string, Ref<Sprite>> found;  // sorted by path
    for (const auto& [path, sprite] : Lib().registered) {
        if (path.compare(0, lead.size(), lead) != 0) continue;
        // The search starts after the lead: in folder "ui", "ui/ok" has no further slash and is
        // listed, while "ui/icons/ok" has one and is not.
        if (path.find('/', lead.size()) != std::string::npos) continue;  // deeper folders are not listed
        found[path] = sprite;
    }
    for (const std::string& name : Resources::ListFolder(prefix)) {
        const std::string path = lead + name;
        if (found.count(path)) continue;
        // Passing false keeps a listed name with no matching .png quiet; a .png with a bad header
        // still warns.
        if (Ref<Sprite> sprite = LoadFile(path, false)) found[path] = sprite;
    }
    out.reserve(found.size());
    for (auto& [path, sprite] : found)
        out.push_back(sprite);
    return out;
}

void Sprites::Clear() {
    // Sprites registered in code must be registered again after this, while image files are read
    // anew on the next load.
    Lib().registered.clear();
    Lib().files.clear();
}

}  // namespace quorvel
