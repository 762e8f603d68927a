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

    // Reads refuse anything larger: a hostile or broken file must not take all memory.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{256} << 20;

    static bool Exists(const Path& path);
    // The file as UTF-8 text, without a leading byte-order mark (EF BB BF). Only regular files are
    // read (a FIFO or a device in their place is refused without blocking), and none larger than
    // maxBytes; `why`, when given, receives the reason of a failure.
    static std::optional<std::string> ReadAllText(const Path& path, std::size_t maxBytes = kDefaultMaxBytes,
                                                  std::string* why = nullptr);
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const Path& path,
                                                                 std::size_t maxBytes = kDefaultMaxBytes,
                                                                 std::string* why = nullptr);
    // Writes EF BB BF then the text, replacing any existing content.
    static bool WriteAllTextWithBom(const Path& path, std::string_view text);
    static bool WriteAllText(const Path& path, std::string_view text);
    static bool WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes);
    // Replaces path so that a reader (or a crash) sees the old file or the new one, never a torn one:
    // temporary file in the same folder, flush + fsync, rename over the target, fsync the folder.
    // On failure the temporary is removed and the target is untouched. A folder that cannot be
    // synced after the rename is no failure: the new file is already in place.
    static bool AtomicWrite(const Path& path, std::span<const std::uint8_t> bytes,
                            std::string* why = nullptr);
    static bool AtomicWrite(const Path& path, std::string_view text, std::string* why = nullptr);
    // Removes the temporaries that interrupted atomic writes of `path` left behind. Only safe while
    // no other writer can be writing it (the data folder's lock is held).
    static int RemoveStaleTemporaries(const Path& path);
    // Renames an existing file (or folder) to a time-stamped name beside it and returns that name;
    // of its older time-stamped copies only the newest `keep` (this one included) are kept. None when
    // the rename fails: the file is then left where it is.
    static std::optional<std::string> MoveAside(const Path& path, int keep = 5);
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
