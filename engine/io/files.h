// Files: whole-file reads and writes for saves, settings and assets. Nothing throws: failures
// come back as false or nullopt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class Files {
  public:
    using Path = std::filesystem::path;

    static bool Exists(const Path& path);
    // The file as UTF-8 text, without a leading byte-order mark (EF BB BF).
    static std::optional<std::string> ReadAllText(const Path& path);
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const Path& path);
    // Writes EF BB BF then the text, replacing any existing content.
    static bool WriteAllTextWithBom(const Path& path, std::string_view text);
    static bool WriteAllText(const Path& path, std::string_view text);
    static bool WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes);
    // Replaces path so that a reader (or a crash) sees the old file or the new one, never a torn one:
    // temporary file in the same folder, flush + fsync, rename over the target, fsync the folder.
    // On failure the temporary is removed and the target is untouched.
    static bool AtomicWrite(const Path& path, std::span<const std::uint8_t> bytes);
    static bool AtomicWrite(const Path& path, std::string_view text);
    // True when the file is gone afterwards (also when it never existed). Does not remove folders
    // that still hold files.
    static bool Delete(const Path& path);
    // True when the folder exists afterwards.
    static bool CreateDirectories(const Path& path);
    // Joins with '/'; an absolute b replaces a, an empty side yields the other.
    static std::string Combine(std::string_view a, std::string_view b);
    // Copies a regular file; an existing target is only replaced when overwrite is set.
    static bool Copy(const Path& from, const Path& to, bool overwrite = false);

    // Drops a leading EF BB BF.
    static std::string_view StripBom(std::string_view text);
};

}  // namespace quorvel
