// The logger's gates by level, the debug-switch resources and the platform value.
#include "model/log/game_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Points the resources at a folder holding only the switch files a test writes.
class GameLogTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets_ = std::make_unique<testing::TempFolder>();
        std::filesystem::create_directories(assets_->path() / "debug");
        // The level and developer flag are looked up under this root, so each test controls them
        // just by writing files. It must be set after the base setup, and before the first reset
        // that a test relies on.
        Resources::SetRoot(assets_->str());
    }
    // The switches are reset on both sides of the base teardown, so a value picked up from this
    // test's folder, or during the base teardown itself, is not carried into the next test.
    void TearDown() override {
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
        DebugSwitches::ResetForTests();
    }
    // Writes the bytes unchanged. A test must call DebugSwitches::ResetForTests() afterwards for
    // the new text to take effect.
    void WriteResource(const std::string& name, const std::string& text) {
        std::ofstream(assets_->path() / "debug" / (name + ".txt"), std::ios::binary) << text;
    }
    void LogAll() {
        GameLog::Info("info line");
        GameLog::Warning("warning line");
        GameLog::Error("error line");
        GameLog::Exception(std::runtime_error("exception line"));
    }
    std::unique_ptr<testing::TempFolder> assets_;
};

TEST_F(GameLogTest, NoLevelResourceLogsNothingAndSwitchesTheEngineLoggerOff) {
    DebugSwitches::ResetForTests();
    LogAll();
    EXPECT_TRUE(log_->entries().empty());
    EXPECT_FALSE(Debug::IsLoggerEnabled());
    EXPECT_FALSE(DebugSwitches::IsDeveloperFlag());
}

TEST_F(GameLogTest, LevelGatesEachKind) {
    struct Case {
        const char* level;
        std::size_t info, warning, error, exception;
    };
    for (Case c : {Case{"1", 0, 0, 0, 1}, {"2", 0, 0, 1, 1}, {"3", 0, 1, 1, 1}, {" 4\n", 1, 1, 1, 1}}) {
        WriteResource("log_level", c.level);
        DebugSwitches::ResetForTests();
        log_->Clear();
        LogAll();
        EXPECT_EQ(log_->Count(LogType::Info), c.info) << c.level;
        EXPECT_EQ(log_->Count(LogType::Warning), c.warning) << c.level;
        EXPECT_EQ(log_->Count(LogType::Error), c.error) << c.level;
        EXPECT_EQ(log_->Count(LogType::Exception), c.exception) << c.level;
    }
}

TEST_F(GameLogTest, NonNumericLevelFallsBackToSilence) {
    WriteResource("log_level", "loud");
    DebugSwitches::ResetForTests();
    LogAll();
    EXPECT_TRUE(log_->entries().empty());
    EXPECT_EQ(DebugSwitches::GetLogLevel(), 0);
}

TEST_F(GameLogTest, DeveloperFlagNeedsTheExactText) {
    // The flag text is compared whole: one trailing newline is enough to fail, unlike the level,
    // where " 4\n" still counts as 4.
    WriteResource("developer", std::string(DebugSwitches::kDeveloperFlagText) + "\n");
    DebugSwitches::ResetForTests();
    EXPECT_FALSE(DebugSwitches::IsDeveloperFlag());
    WriteResource("developer", DebugSwitches::kDeveloperFlagText);
    DebugSwitches::ResetForTests();
    EXPECT_TRUE(DebugSwitches::IsDeveloperFlag());
}

TEST_F(GameLogTest, ColouredLinesAndColorBytes) {
    WriteResource("log_level", "4");
    DebugSwitches::ResetForTests();
    // Channels are clamped and then truncated: 1.0 gives FF, 0.5 * 255 = 127.5 gives 7F, and -2.0
    // gives 00.
    GameLog::ColoredRgb("beat", 1.0f, 0.5f, -2.0f);
    EXPECT_TRUE(log_->Contains(LogType::Info, "<color=#FF7F00>beat</color>"));
    EXPECT_EQ(GameLog::ColorByte(0.5f), 127);
    EXPECT_EQ(GameLog::ColorByte(3.0f), 255);
}

TEST(PlatformInfo, PhoneBuildValueAndFilter) {
    PlatformInfo::SetForTests(std::nullopt);
    EXPECT_TRUE(PlatformInfo::Is(8));
    EXPECT_FALSE(PlatformInfo::Is(-100));
    EXPECT_FALSE(PlatformInfo::Is(11));
    // -1 acts as a wildcard in the filter, while other values must equal the current platform.
    EXPECT_TRUE(PlatformFilter::Matches(-1));
    EXPECT_TRUE(PlatformFilter::Matches(8));
    EXPECT_FALSE(PlatformFilter::Matches(-100));
    PlatformInfo::SetForTests(PlatformInfo::kController);
    EXPECT_TRUE(PlatformFilter::Matches(-100));
    EXPECT_FALSE(PlatformFilter::Matches(8)) << "the engine's own code does not match in controller mode";
    // The override is static, so it is cleared here to keep controller mode out of later tests.
    PlatformInfo::SetForTests(std::nullopt);
}

}  // namespace
}  // namespace quorvel
