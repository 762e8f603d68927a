// The font library and the search for font files.
#include "engine/ui/font.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// One mutex guards both the fonts and the folders. std::less<> lets the map be searched with a
// string_view without building a string first.
struct FontLibrary {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;  // the library owns its fonts
    std::vector<std::string> folders;
};

FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

// Font's constructor is protected, so make_shared cannot build one. This derived type has a public
// default constructor that it can use.
struct FontMaker : Font {};

// A file directly in the folder, else anywhere below it (the system folders sort fonts by family).
std::string FindIn(const fs::path& folder, const std::string& file) {
    // The error_code overloads report a missing or unreadable folder as a plain miss instead of
    // throwing, so the search moves on to the next folder.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    const fs::path direct = folder / file;
    if (fs::is_regular_file(direct, ec)) return direct.string();
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == file && it->is_regular_file(ec)) return it->path().string();
    }
    return {};
}

}  // namespace

// The order is the precedence, since Font::path takes the first folder that has the file. Unset or
// empty environment variables add nothing.
std::vector<std::string> Fonts::SearchFolders() {
    std::vector<std::string> out;
    {
        // Held just for the copy, so the lock is free again before the environment and the
        // resource roots are read.
        std::lock_guard lock(Library().mutex);
        out = Library().folders;
    }
    if (const char* dir = std::getenv("QUORVEL_FONT_DIR"); dir && *dir) out.emplace_back(dir);
    for (const std::string& root : Resources::searchRoots())
        out.push_back((fs::path(root) / "fonts").string());
    out.emplace_back("/usr/share/fonts/truetype/dejavu");
    if (const char* home = std::getenv("HOME"); home && *home)
        out.push_back((fs::path(home) / ".local/share/fonts").string());
    out.emplace_back("/usr/local/share/fonts");
    out.emplace_back("/usr/share/fonts");
    return out;
}

// Searches once and remembers the outcome, a failure included, so the error is not logged on every
// call. AddSearchFolder clears looked_, after which the next call searches again.
const std::string& Font::path() const {
    if (looked_) return path_;
    looked_ = true;
    const std::vector<std::string> folders = Fonts::SearchFolders();
    for (const std::string& folder : folders) {
        path_ = FindIn(folder, fileName_);
        if (!path_.empty()) return path_;
    }
    std::string searched;
    for (const std::string& folder : folders)
        searched += (searched.empty() ? "" : ", ") + folder;
    Debug::LogError("Fonts: the font file " + fileName_ + " is in none of " + searched +
                    "; install the Debian package fonts-dejavu-core (scripts/install-deps.sh does) or set "
                    "QUORVEL_FONT_DIR");
    return path_;
}

Ref<Font> Fonts::Get(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos) {
        Debug::LogWarning("Fonts: '" + std::string(name) + "' is not a font name");
        return {};
    }
    // Held from the lookup to the insertion, so two callers asking for the same new name cannot
    // create two fonts.
    std::lock_guard lock(Library().mutex);
    auto& fonts = Library().fonts;
    if (auto it = fonts.find(name); it != fonts.end()) return Ref<Font>(it->second);
    auto font = std::make_shared<FontMaker>();
    font->SetName(std::string(name));
    const std::string n(name);
    // "DejaVuSans" becomes "DejaVuSans.ttf", while names ending in .ttf or .otf stay as they are.
    // The map key is the name as given, so both spellings get their own Font for the same file.
    // The disk is not touched here; a missing file shows only when path() is called.
    font->fileName_ = n.size() > 4 && (n.ends_with(".ttf") || n.ends_with(".otf")) ? n : n + ".ttf";
    std::shared_ptr<Font> stored = font;
    fonts.emplace(n, stored);
    return Ref<Font>(stored);
}

Ref<Font> Fonts::Default() {
    return Get(kDefaultName);
}

void Fonts::AddSearchFolder(const std::string& folder) {
    std::lock_guard lock(Library().mutex);
    // Fonts already found are looked for again too, and the added folder now comes ahead of the
    // built-in ones.
    Library().folders.push_back(folder);
    // Fonts looked for before may be found now.
    for (auto& [name, font] : Library().fonts)
        font->looked_ = false;
}

// After this, Get builds a new Font even for a name it has served before.
void Fonts::Clear() {
    std::lock_guard lock(Library().mutex);
    Library().fonts.clear();
    Library().folders.clear();
}

}  // namespace quorvel
