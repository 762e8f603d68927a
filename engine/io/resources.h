// Resources: read-only game assets addressed by a path relative to the assets folder, without extension.
// Root: $QUORVEL_ASSETS, else SetRoot(), else the folder the build was configured with. Lookups fall back
// to further search roots and, while the root is that build folder, to the build's generated assets.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace quorvel {

// Asking for an asset as a type it is not (e.g. an image as text).
class InvalidCastError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Resources {
  public:
    // Far above any table, level or prefab the game ships; a larger text asset is refused (logged).
    static constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;

    static std::string root();
    // An empty path returns to the build default. $QUORVEL_ASSETS still wins when set.
    static void SetRoot(const std::string& path);
    // Extra roots, searched after root() in the order added (each once).
    static void AddSearchRoot(const std::string& path);
    static void RemoveSearchRoot(const std::string& path);
    // root() first, then the extra roots, then the build's generated-assets folder when the build has
    // one and root() is the build's assets folder (a root chosen elsewhere stands alone).
    static std::vector<std::string> searchRoots();

    // Tries <path>.txt, .json, .bytes, then the path as given when it has an extension; a leading BOM is
    // stripped. nullopt when absent or for a path that leaves the root (absolute, "..", NUL).
    // Throws InvalidCastError when the name belongs only to an image or sound (.png, .wav, .ogg).
    static std::optional<std::string> LoadText(std::string_view path);
    // True when some file has this name (any extension, or the path as given).
    static bool Exists(std::string_view path);
    // Absolute location of a relative asset path: in the first root that has that file, else in root().
    // Empty for a path that leaves the root.
    static std::string FullPath(std::string_view relative);
    // Names (without extension) of the files in a folder across the roots, sorted, each once; hidden
    // files skipped. Empty for a missing folder or a path that leaves the root. "" lists the root.
    static std::vector<std::string> ListFolder(std::string_view path);

    // The clip of <path>.wav from the first root that has the file, named after the file. None when no
    // root has it (silently: callers report what is missing), and none with a logged error for a file
    // that is not a 16-bit PCM WAV or for a path that leaves the root.
    static Strong<AudioClip> LoadAudioClip(const std::string& path);

    // Relative, no "..", no NUL, no empty path.
    static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace quorvel
