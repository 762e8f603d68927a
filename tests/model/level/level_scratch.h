// Test helper: a throw-away resources root and persistent folder with the game log at full
// verbosity and captured, and optionally the developer flag on.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "model/log/game_log.h"

namespace quorvel::testing {

// The constructor changes process-wide settings and the destructor puts them back to empty, so two
// of these must not overlap. Copying is off because the first copy to die would delete the folder
// under the other.
class LevelScratch {
  public:
    explicit LevelScratch(bool developer = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-level-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string is the real path only after this call.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        root = pattern;
        persistent = root / "persistent";
        assets = root / "assets";
        std::filesystem::create_directories(persistent);
        std::filesystem::create_directories(assets / "debug");
        std::ofstream(assets / "debug" / "log_level.txt") << "4";
        if (developer) std::ofstream(assets / "debug" / "developer.txt") << DebugSwitches::kDeveloperFlagText;
        Application::SetPersistentDataPath(persistent.string());
        Resources::SetRoot(assets.string());
        // Reset last, once the files are written and the root points at them.
        DebugSwitches::ResetForTests();
    }
    ~LevelScratch() {
        // The paths are cleared before the folder goes.
        Application::SetPersistentDataPath("");
        Resources::SetRoot("");
        DebugSwitches::ResetForTests();
        std::error_code ec;
        // The error_code form does not throw when a file cannot be deleted, which matters in a
        // destructor.
        std::filesystem::remove_all(root, ec);
    }
    LevelScratch(const LevelScratch&) = delete;
    LevelScratch& operator=(const LevelScratch&) = delete;

    void WriteFile(const std::filesystem::path& path, const std::string& text) const {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends and a byte-order mark exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
    std::filesystem::path persistent;
    std::filesystem::path assets;
    LogCapture log;
};

}  // namespace quorvel::testing
