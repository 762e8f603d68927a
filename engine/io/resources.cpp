// Resources: asset lookup by name with the engine's extension search.
#include "engine/io/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/io/files.h"

#ifndef QUORVEL_DEFAULT_ASSET_DIR
#define QUORVEL_DEFAULT_ASSET_DIR "assets"
#endif

namespace quorvel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTextExtensions[] = {".txt", ".json", ".bytes"};
constexpr std::string_view kNonTextExtensions[] = {".png", ".wav", ".ogg"};

std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}

std::string& RootOverride() {
    static std::string root;
    return root;
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool HasNonTextExtension(const fs::path& p) {
    const std::string ext = p.extension().string();
    return std::find(std::begin(kNonTextExtensions), std::end(kNonTextExtensions), ext) !=
           std::end(kNonTextExtensions);
}

}  // namespace

std::string Resources::root() {
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return env;
    std::lock_guard lock(RootMutex());
    return RootOverride().empty() ? std::string(QUORVEL_DEFAULT_ASSET_DIR) : RootOverride();
}

void Resources::SetRoot(const std::string& path) {
    std::lock_guard lock(RootMutex());
    RootOverride() = path;
}

bool Resources::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::FullPath(std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return {};
    return Files::Combine(root(), relative);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!IsSafeRelativePath(path)) return std::nullopt;
    const std::string base = FullPath(path);
    for (std::string_view ext : kTextExtensions) {
        const std::string candidate = base + std::string(ext);
        if (IsRegularFile(candidate)) return Files::ReadAllText(candidate);
    }
    const fs::path given(base);
    if (given.has_extension() && IsRegularFile(given)) {
        if (HasNonTextExtension(given)) {
            throw InvalidCastError("Resources: '" + std::string(path) + "' is not a text asset");
        }
        return Files::ReadAllText(given);
    }
    for (std::string_view ext : kNonTextExtensions) {
        if (IsRegularFile(base + std::string(ext))) {
            throw InvalidCastError("Resources: '" + std::string(path) + "' is a " +
                                   std::string(ext.substr(1)) + " asset, not text");
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    if (!IsSafeRelativePath(path)) return false;
    const fs::path full(FullPath(path));
    if (IsRegularFile(full)) return true;
    const std::string name = full.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && it->path().stem().string() == name) return true;
    }
    return false;
}

std::vector<std::string> Resources::ListFolder(std::string_view path) {
    std::vector<std::string> names;
    fs::path folder;
    if (path.empty()) {
        folder = root();
    } else if (IsSafeRelativePath(path)) {
        folder = FullPath(path);
    } else {
        return names;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code fileEc;
        if (file.empty() || file.front() == '.' || !it->is_regular_file(fileEc)) continue;
        names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace quorvel
