// The developer switch turned on for a test: its file in a search root of its own, so the shipped
// assets stay as they are; taken away again (and the switches read anew) when this goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/resources.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

class DeveloperFlagOn {
  public:
    DeveloperFlagOn() {
        std::filesystem::create_directories(root_.path() / "debug");
        std::ofstream(root_.path() / "debug" / "developer.txt") << DebugSwitches::kDeveloperFlagText;
        Resources::AddSearchRoot(root_.str());
        DebugSwitches::ResetForTests();
        EXPECT_TRUE(DebugSwitches::IsDeveloperFlag());
    }
    ~DeveloperFlagOn() {
        Resources::RemoveSearchRoot(root_.str());
        DebugSwitches::ResetForTests();
    }
    DeveloperFlagOn(const DeveloperFlagOn&) = delete;
    DeveloperFlagOn& operator=(const DeveloperFlagOn&) = delete;

  private:
    TempFolder root_;
};

}  // namespace quorvel::testing
