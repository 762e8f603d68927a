// Resources: asset lookup by name with the engine's extension search.
#include "engine/io/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/audio/wav.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"

#ifndef QUORVEL_DEFAULT_ASSET_DIR
// Resolves asset names to files by walking an ordered list of root folders, then reads text or
// sound from what it finds. Lookups screen the path first, then take a fresh list from
// searchRoots(), which copies the shared override and extra roots under one mutex, so no lock is
// held during file access. FullPath, LoadText and LoadAudioClip settle on one file, while
// ListFolder merges names from all roots. A missing text or sound asset is reported only through
// an empty result, whereas one that cannot be read is also logged.
#define QUORVEL_DEFAULT_ASSET_DIR "assets"
#endif
// Where the build writes what it generates (the synthesised audio); empty: no such folder.
#ifndef QUORVEL_GENERATED_ASSET_DIR
#define QUORVEL_GENERATED_ASSET_DIR ""
#endif

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Order is priority: with level.txt and level.json in one folder, "level" loads level.txt.
constexpr std::string_view kTextExtensions[] = {".txt", ".json", ".bytes"};
constexpr std::string_view kNonTextExtensions[] = {".png", ".wav", ".ogg"};

// Built on first use, so static initialisers elsewhere can call Resources whatever order they run
// in.
std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}

// Guarded by RootMutex(). Empty means no override, and root() then uses the build's folder.
std::string& RootOverride() {
    static std::string root;
    return root;
}

// Guarded by RootMutex(). Insertion order is search order, and AddSearchRoot keeps out empty and
// repeated entries.
std::vector<std::string>& ExtraRoots() {
    static std::vector<std::string> roots;
    return roots;
}

// Lexically, ignoring trailing slashes.
bool SameFolder(std::string a, std::string b) {
    // lexically_normal keeps a trailing slash, so "assets/" and "assets" would differ without this
    // trimming. Stopping at one character keeps "/" from becoming empty.
    while (a.size() > 1 && a.back() == '/')
        a.pop_back();
    while (b.size() > 1 && b.back() == '/')
        b.pop_back();
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// The error_code overload turns a failed query into false instead of an exception.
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
    // The environment is read on each call, and a variable set to nothing counts as unset.
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return env;
    std::lock_guard lock(RootMutex());
    return RootOverride().empty() ? std::string(QUORVEL_DEFAULT_ASSET_DIR) : RootOverride();
}

// Takes effect at the next lookup, because the root list is rebuilt each time.
void Resources::SetRoot(const std::string& path) {
    std::lock_guard lock(RootMutex());
    RootOverride() = path;
}

void Resources::AddSearchRoot(const std::string& path) {
    if (path.empty()) return;
    std::lock_guard lock(RootMutex());
    std::vector<std::string>& roots = ExtraRoots();
    // Duplicates are matched by exact text, unlike the normalised comparison in SameFolder.
    if (std::find(roots.begin(), roots.end(), path) == roots.end()) roots.push_back(path);
}

void Resources::RemoveSearchRoot(const std::string& path) {
    std::lock_guard lock(RootMutex());
    std::vector<std::string>& roots = ExtraRoots();
    roots.erase(std::remove(roots.begin(), roots.end(), path), roots.end());
}

std::vector<std::string> Resources::searchRoots() {
    // root() locks RootMutex() itself and std::mutex is not recursive, so this call must stay
    // outside the locked block below.
    const std::string main = root();
    // The main root is always element 0; FullPath depends on that.
    std::vector<std::string> roots{main};
    {
        std::lock_guard lock(RootMutex());
        for (const std::string& extra : ExtraRoots())
            if (std::find(roots.begin(), roots.end(), extra) == roots.end()) roots.push_back(extra);
    }
    // The generated assets complete the build's own assets folder; a root chosen elsewhere (a test's
    // scratch folder, a full copy of the assets) stands alone.
    const std::string generated = QUORVEL_GENERATED_ASSET_DIR;
    // SameFolder lets a root given as "assets/" still match a default of "assets". The generated
    // folder goes last, so any other root overrides it.
    if (!generated.empty() && SameFolder(main, QUORVEL_DEFAULT_ASSET_DIR) &&
        std::find(roots.begin(), roots.end(), generated) == roots.end())
        roots.push_back(generated);
    return roots;
}

// Checks the text only, one component at a time, without touching the disk. For "a/.." it looks at
// "a", then "..", and refuses; "a..b" passes because a whole component must equal "..".
bool Resources::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // On the last component find returns npos, which min clamps to the length; start then
        // becomes length + 1 and ends the loop. A trailing slash leaves start equal to the length,
        // where substr still validly gives an empty piece.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::FullPath(std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return {};
    const std::vector<std::string> roots = searchRoots();
    // Starts at 1 because a fallback root counts only when the main root lacks the file. A file
    // found nowhere still yields its path under the main root.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        const std::string candidate = Files::Combine(roots[i], relative);
        if (IsRegularFile(candidate) && !IsRegularFile(Files::Combine(roots[0], relative))) return candidate;
    }
    return Files::Combine(roots[0], relative);
}

namespace {
// A text asset larger than the cap is refused with the reason, never read into memory.
std::optional<std::string> ReadCapped(const std::string& file) {
    std::string why;
    std::optional<std::string> text = Files::ReadAllText(file, Resources::kMaxTextBytes, &why);
    // Callers get the same nullopt as for a missing asset, so this log entry is what tells the two
    // apart.
    if (!text) Debug::LogError("Resources: '" + file + "' cannot be read: " + why);
    return text;
}
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!IsSafeRelativePath(path)) return std::nullopt;
    const std::vector<std::string> roots = searchRoots();
    for (const std::string& root : roots) {
        const std::string base = Files::Combine(root, path);
        for (std::string_view ext : kTextExtensions) {
            const std::string candidate = base + std::string(ext);
            // The first existing file ends the search even if reading it fails; later roots are
            // not tried.
            if (IsRegularFile(candidate)) return ReadCapped(candidate);
        }
    }
    for (const std::string& root : roots) {
        const fs::path given(Files::Combine(root, path));
        // Requiring an extension means a bare file named "readme" is not loaded as "readme".
        if (given.has_extension() && IsRegularFile(given)) {
            if (HasNonTextExtension(given)) {
                throw InvalidCastError("Resources: '" + std::string(path) + "' is not a text asset");
            }
            return ReadCapped(given.string());
        }
    }
    // Reached only when no text file matched, so menu.txt beside menu.png loads normally, and
    // menu.png alone throws.
    for (const std::string& root : roots) {
        const std::string base = Files::Combine(root, path);
        for (std::string_view ext : kNonTextExtensions) {
            if (IsRegularFile(base + std::string(ext))) {
                throw InvalidCastError("Resources: '" + std::string(path) + "' is a " +
                                       std::string(ext.substr(1)) + " asset, not text");
            }
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    if (!IsSafeRelativePath(path)) return false;
    for (const std::string& root : searchRoots()) {
        const fs::path full(Files::Combine(root, path));
        if (IsRegularFile(full)) return true;
        const std::string name = full.filename().string();
        std::error_code ec;
        // Matches on the stem, so "ui/menu" finds ui/menu.png. Only the last extension is dropped:
        // menu.en.txt has the stem "menu.en" and does not match. A folder that cannot be opened
        // sets ec, and the search moves on to the next root.
        for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            // A separate code, since an error on one entry stored in ec would end the whole scan.
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) && it->path().stem().string() == name) return true;
        }
    }
    return false;
}

std::vector<std::string> Resources::ListFolder(std::string_view path) {
    std::vector<std::string> names;
    // The empty path is let through here, though IsSafeRelativePath refuses it, because it stands
    // for the root folder itself.
    if (!path.empty() && !IsSafeRelativePath(path)) return names;
    for (const std::string& root : searchRoots()) {
        const fs::path folder = path.empty() ? fs::path(root) : fs::path(Files::Combine(root, path));
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            std::error_code fileEc;
            if (file.empty() || file.front() == '.' || !it->is_regular_file(fileEc)) continue;
            names.push_back(it->path().stem().string());
        }
    }
    // unique removes only adjacent repeats, so the sort must come first. menu.png and menu.wav, or
    // the same file in two roots, give one "menu".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Strong<AudioClip> Resources::LoadAudioClip(const std::string& path) {
    if (!IsSafeRelativePath(path)) {
        Debug::LogError("Resources: '" + path + "' is not a path inside the assets");
        return {};
    }
    // Any other extension is kept and added to: "hit" becomes hit.wav and "hit.ogg" becomes
    // hit.ogg.wav.
    const std::string file = fs::path(path).extension() == ".wav" ? path : path + ".wav";
    for (const std::string& root : searchRoots()) {
        const std::string candidate = Files::Combine(root, file);
        if (!IsRegularFile(candidate)) continue;
        WavReadResult result = Wav::ReadFile(candidate);
        // An unusable file in an earlier root ends the search instead of falling through to a
        // later copy.
        if (!result.ok()) {
            Debug::LogError("Resources: the sound '" + path + "' cannot be used: " + result.error);
            return {};
        }
        if (!result.warning.empty())
            Debug::LogWarning("Resources: the sound '" + path + "': " + result.warning);
        return result.clip;
    }
    return {};
}

}  // namespace quorvel
