// Test fixture: a fresh headless engine per test, with its own data folder and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/debug.h"

namespace quorvel::testing {

// A temporary folder removed when the test ends.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Boots again with another frame length (the data folder stays).
    void Reboot(double frameSeconds);

    std::unique_ptr<TempFolder> data_;
    std::unique_ptr<LogCapture> log_;
    double frameSeconds_ = 1.0 / 60.0;
    std::string assetRoot_;  // restored after the test: tests may point resources elsewhere
};

}  // namespace quorvel::testing
