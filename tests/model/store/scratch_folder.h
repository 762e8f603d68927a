// Test helper: a fresh folder per test that holds the persistent data folder and the resources root,
// with the game log at full verbosity so a test can read what was logged.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "model/log/game_log.h"

namespace quorvel::testing {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-save-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        root = pattern;
        persistent = root / "persistent";
        assets = root / "assets";
        std::filesystem::create_directories(persistent);
        std::filesystem::create_directories(assets / "debug");
        std::ofstream(assets / "debug" / "log_level.txt") << "4";
        Application::SetPersistentDataPath(persistent.string());
        Resources::SetRoot(assets.string());
        DebugSwitches::ResetForTests();
    }
    ~ScratchFolder() {
        Application::SetPersistentDataPath("");
        Resources::SetRoot("");
        DebugSwitches::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path root;
    std::filesystem::path persistent;
    std::filesystem::path assets;
};

}  // namespace quorvel::testing
