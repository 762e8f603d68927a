// Test helper: a fresh folder per test that holds the persistent data folder and the resources root,
// with the game log at full verbosity and captured (and, when asked, the developer flag on).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "model/log/game_log.h"

namespace quorvel::testing {

// Makes a temporary folder, writes the debug files into it, points the persistent data path and
// the resources root there and resets the debug switches. The destructor empties both paths,
// resets the switches again and deletes the folder. Both paths are set through static calls, so
// the end of one instance also takes them away from another that is still alive. Copying is ruled
// out because each copy would delete the same folder.
class ScratchFolder {
  public:
    explicit ScratchFolder(bool developer = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-scratch-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        root = pattern;
        persistent = root / "persistent";
        assets = root / "assets";
        std::filesystem::create_directories(persistent);
        std::filesystem::create_directories(assets / "debug");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the switches are reset.
        std::ofstream(assets / "debug" / "log_level.txt") << "4";
        if (developer) std::ofstream(assets / "debug" / "developer.txt") << DebugSwitches::kDeveloperFlagText;
        Application::SetPersistentDataPath(persistent.string());
        Resources::SetRoot(assets.string());
        DebugSwitches::ResetForTests();
    }
    ~ScratchFolder() {
        Application::SetPersistentDataPath("");
        Resources::SetRoot("");
        DebugSwitches::ResetForTests();
        std::error_code ec;
        // The error_code form reports a failed delete without throwing; an exception leaving a
        // destructor would end the test program.
        std::filesystem::remove_all(root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void WriteFile(const std::filesystem::path& path, const std::string& text) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadFile(const std::filesystem::path& path) const {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
    std::filesystem::path persistent;
    std::filesystem::path assets;
    // As a member it is built before the constructor's body and destroyed after the destructor's,
    // so it lives through both.
    LogCapture log;
};

}  // namespace quorvel::testing
