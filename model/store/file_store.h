// Named text files in the game's resources or in the persistent data folder (the level texts), with
// overwrite protection and time-stamped backups.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Static only. Every call logs its failures and answers false or none; nothing is thrown.
class FileStore {
  public:
    // Location codes.
    static constexpr int kResources = 0;
    static constexpr int kPersistent = 1;
    // Subfolder codes; any other value means no subfolder.
    static constexpr int kSubfolder0 = 0;
    static constexpr int kSubfolder1 = 1;

    // Subfolder 0 also prefixes the resource path of a text; subfolder 1 receives the backups.
    static constexpr const char* kSubfolder0Name = "levels";
    static constexpr const char* kSubfolder1Name = "level_backups";
    static constexpr const char* kExtension = ".txt";
    // Appended to a backup's name after an underscore.
    static constexpr const char* kBackupStampFormat = "yyyyMMdd_HHmmss";

    // Called when a write is refused because the file exists (full path, text), and when a resource
    // text is missing (full path, name). Both do nothing unless replaced.
    static inline std::function<void(const std::string& path, const std::string& text)> FileExists =
        [](const std::string&, const std::string&) {};
    static inline std::function<void(const std::string& path, const std::string& name)> FileNotFound =
        [](const std::string&, const std::string&) {};

    // The folder of a location and subfolder; none for an unknown location.
    static std::optional<std::string> FolderPath(int location, int subfolder);
    // Writes the text as UTF-8 with a byte-order mark, replacing the file atomically. An existing file
    // is kept (false) unless allowOverwrite; with makeBackup its old text is first copied to
    // subfolder 1 under the name, an underscore and the local time, and when that copy cannot be made
    // the file is not replaced.
    static bool WriteText(std::string_view name, std::string_view text, int location, int subfolder,
                          bool allowOverwrite, bool makeBackup);
    // The text of the file, without a byte-order mark. Location 0 while playing reads the packaged
    // resource under subfolder 0 instead, whatever subfolder is asked for.
    static std::optional<std::string> ReadText(std::string_view name, int location, int subfolder);
    static std::string FileExtension() { return kExtension; }

    // A bare file name: not empty, no path separator, no "..", no NUL, no drive or root. Anything else
    // could reach outside the store's folders.
    static bool IsValidName(std::string_view name);
};

}  // namespace quorvel
