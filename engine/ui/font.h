// Font: a TrueType font file by name, and Fonts, the library that owns them. A font is found when first
// needed: in the folders added here, $QUORVEL_FONT_DIR, the assets' fonts/ folder and the system's font
// folders (the game uses DejaVu Sans from the Debian package fonts-dejavu-core).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace quorvel {

class Font : public Object {
  public:
    // The file it is read from ("DejaVuSans.ttf").
    const std::string& fileName() const { return fileName_; }
    // The file's full path; empty, with an error naming the folders searched (once), when it is nowhere.
    const std::string& path() const;
    bool available() const { return !path().empty(); }

  protected:
    Font() = default;

  private:
    friend class Fonts;
    std::string fileName_;
    mutable std::string path_;
    mutable bool looked_ = false;
};

class Fonts {
  public:
    static constexpr const char* kDefaultName = "DejaVuSans";

    // The font of this name ("DejaVuSans", or a file name "DejaVuSans-Bold.ttf"); the same object on
    // every call. None for an empty name or one with a path in it.
    static Ref<Font> Get(std::string_view name);
    static Ref<Font> Default();
    // Searched before the others, in the order added.
    static void AddSearchFolder(const std::string& folder);
    // Every folder searched, in order.
    static std::vector<std::string> SearchFolders();
    // Forgets the fonts and added folders (tests).
    static void Clear();
};

}  // namespace quorvel
