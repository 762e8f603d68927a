// File store over the engine's file calls; writes go through a temporary file and a rename.
#include "model/store/file_store.h"

#include <cctype>
#include <exception>
#include <stdexcept>

#include "engine/clock/date_time.h"
#include "engine/clock/wall_clock.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Backups made within the same second get a counter; give up long before this matters.
constexpr int kMaxBackupSuffix = 1000;

// An unknown location gives none rather than a default folder, and FolderPath passes that on so
// reads and writes stop before touching a file.
std::optional<std::string> BaseFolder(int location) {
    // The engine's data folder is already the resources root, so no folder text is added to it.
    if (location == FileStore::kResources) return Application::dataPath();
    if (location == FileStore::kPersistent) return Application::persistentDataPath();
    return std::nullopt;
}

// Does not check the name; callers run IsValidName first or derive the name from one that passed.
std::string FullPath(const std::string& folder, std::string_view name) {
    return Files::Combine(folder, std::string(name) + FileStore::kExtension);
}

// The name for a log line, control bytes shown as '?'.
std::string Printable(std::string_view name) {
    std::string out;
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative, fall
    // below 0x20 and be masked too.
    for (char c : name)
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return "'" + out + "'";
}

void LogFailure(const std::string& message) {
    // Logged as an exception, so it shows from log level 1, while the refusals sent to
    // GameLog::Error need level 2.
    GameLog::Exception(std::runtime_error("file store: " + message));
}

// A free name for the backup of `name` in `folder`.
std::optional<std::string> BackupName(const std::string& folder, std::string_view name) {
    std::string base = std::string(name) + "_" +
                       FormatDateTime(WallClock::Current()->NowLocal(), FileStore::kBackupStampFormat);
    if (!Files::Exists(FullPath(folder, base))) return base;
    // Counting starts at 2 because the plain stamped name is the first: "intro_<stamp>", then
    // "intro_<stamp>_2", up to "_1000".
    for (int n = 2; n <= kMaxBackupSuffix; ++n) {
        std::string candidate = base + "_" + std::to_string(n);
        if (!Files::Exists(FullPath(folder, candidate))) return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool FileStore::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    // The length 3 is given explicitly because the set ends in a NUL, which would otherwise be
    // taken as the end of the string.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // Any two dots in a row are refused, even inside a name such as "a..b".
    if (name.find("..") != std::string_view::npos) return false;
    // A drive prefix ("C:") roots the path on some systems.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    return true;
}

std::optional<std::string> FileStore::FolderPath(int location, int subfolder) {
    std::optional<std::string> base = BaseFolder(location);
    if (!base) return std::nullopt;
    if (subfolder == kSubfolder0) return Files::Combine(*base, kSubfolder0Name);
    if (subfolder == kSubfolder1) return Files::Combine(*base, kSubfolder1Name);
    // Other subfolder codes are not an error: they mean the base folder itself.
    return base;
}

bool FileStore::WriteText(std::string_view name, std::string_view text, int location, int subfolder,
                          bool allowOverwrite, bool makeBackup) {
    // Covers the FileExists handler as well, so an exception from a replaced handler becomes a
    // logged false.
    try {
        if (!IsValidName(name)) {
            GameLog::Error("file store: refused to write under the unsafe name " + Printable(name));
            return false;
        }
        std::optional<std::string> folder = FolderPath(location, subfolder);
        if (!folder) {
            GameLog::Error("file store: no folder for location " + std::to_string(location));
            return false;
        }
        const std::string path = FullPath(*folder, name);
        // Taken once, and both the overwrite and the backup decision rest on it.
        const bool exists = Files::Exists(path);
        if (!Files::CreateDirectories(*folder)) {
            LogFailure("cannot create the folder " + *folder);
            return false;
        }
        if (exists && !allowOverwrite) {
            FileExists(path, std::string(text));
            return false;
        }
        if (exists && makeBackup) {
            // The file itself, not the packaged resource: the backup must hold what is being replaced.
            std::optional<std::string> old = Files::ReadAllText(path);
            // Backups go to subfolder 1 of the same location, whichever subfolder the file itself
            // is in.
            std::optional<std::string> backupFolder = FolderPath(location, kSubfolder1);
            // An unreadable old file, a missing backup folder or no free name all end as none, and
            // the test below then refuses the write.
            std::optional<std::string> backupName =
                old && backupFolder && Files::CreateDirectories(*backupFolder)
                    ? BackupName(*backupFolder, name)
                    : std::nullopt;
            // Calls itself with makeBackup false, so the recursion stops after one step. The name
            // stays valid because only underscores and the stamp's digits were added.
            if (!backupName || !WriteText(*backupName, *old, location, kSubfolder1, true, false)) {
                LogFailure("no backup could be made, so " + path + " was not replaced");
                return false;
            }
        }
        std::string bytes;
        bytes.reserve(3 + text.size());
        bytes += "\xEF\xBB\xBF";
        bytes += text;
        // Comes last, so every earlier refusal leaves the old file in place; a failure here can
        // leave a fresh backup behind.
        if (!Files::AtomicWrite(path, bytes)) {
            LogFailure("cannot write " + path);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return false;
    }
}

std::optional<std::string> FileStore::ReadText(std::string_view name, int location, int subfolder) {
    try {
        if (!IsValidName(name)) {
            GameLog::Error("file store: refused to read under the unsafe name " + Printable(name));
            return std::nullopt;
        }
        std::optional<std::string> folder = FolderPath(location, subfolder);
        if (!folder) {
            GameLog::Error("file store: no folder for location " + std::to_string(location));
            return std::nullopt;
        }
        const std::string path = FullPath(*folder, name);
        // The persistent folder is read as plain files, and so are the resources while the game is
        // not playing.
        if (location != kResources || !Application::isPlaying()) {
            std::string why;
            std::optional<std::string> text = Files::ReadAllText(path, Resources::kMaxTextBytes, &why);
            if (!text) LogFailure("cannot read " + path + " (" + why + ")");
            return text;
        }
        // Resource paths carry no extension: "intro" is asked for as "levels/intro", while the
        // path built above serves only the FileNotFound call.
        std::optional<std::string> text =
            Resources::LoadText(std::string(kSubfolder0Name) + "/" + std::string(name));
        if (!text) FileNotFound(path, std::string(name));
        return text;
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return std::nullopt;
    }
}

}  // namespace quorvel
