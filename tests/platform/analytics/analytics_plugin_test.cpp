// Analytics plug-in stand-in: the in-memory record and its bound, and the JSON-lines file sink.
#include "platform/analytics/analytics_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/log/debug.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Kind = AnalyticsPlugin::CallKind;

// Drives the analytics plug-in through its static calls and checks the two places a call can end
// up: a bounded list in memory, and an optional log file in the data folder with one JSON object
// per line. Both belong to the whole process, so the fixture empties the list before and after
// each test and turns the file sink off at the end. The engine logger is forced on in between,
// because one test counts warnings.
class AnalyticsPluginTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Read before the logger is switched on, so that TearDown can restore the state the test
        // found.
        loggerWasOn_ = Debug::IsLoggerEnabled();
        Debug::SetLoggerEnabled(true);
        AnalyticsPlugin::ClearRecorded();
    }
    void TearDown() override {
        AnalyticsPlugin::SetFileSinkEnabled(false);
        AnalyticsPlugin::ClearRecorded();
        Debug::SetLoggerEnabled(loggerWasOn_);
        EngineTest::TearDown();
    }

    fs::path LogFile() const { return data_->path() / "analytics.log"; }

    // The parse throws on a line that is not complete JSON, so a broken or half-written line fails
    // the calling test.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(LogFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    bool loggerWasOn_ = true;
};

TEST_F(AnalyticsPluginTest, RecordsEveryCallInOrderUntilCleared) {
    AnalyticsPlugin::StartSession("key", false);
    AnalyticsPlugin::SetVerboseLogging(false);
    AnalyticsPlugin::LogEvent("plain", false);
    AnalyticsPlugin::LogEvent("with", {{"a", "1"}}, true);

    const auto calls = AnalyticsPlugin::Recorded();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::StartSession);
    EXPECT_EQ(calls[0].name, "key");
    EXPECT_EQ(calls[1].kind, Kind::SetVerboseLogging);
    EXPECT_EQ(calls[2].kind, Kind::LogEvent);
    EXPECT_EQ(calls[2].name, "plain");
    EXPECT_EQ(calls[3].kind, Kind::LogEventWithParameters);
    // The overload with parameters is recorded as a kind of its own, and the trailing bool ends up
    // in flag.
    EXPECT_EQ(calls[3].parameters, (AnalyticsParameters{{"a", "1"}}));
    EXPECT_TRUE(calls[3].flag);
    EXPECT_TRUE(AnalyticsPlugin::WasLogged("with"));
    EXPECT_TRUE(AnalyticsPlugin::WasLogged("plain"));
    EXPECT_FALSE(AnalyticsPlugin::WasLogged("key"));  // a session key is not an event

    AnalyticsPlugin::ClearRecorded();
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
    EXPECT_FALSE(AnalyticsPlugin::WasLogged("plain"));
}

TEST_F(AnalyticsPluginTest, RecordKeepsOnlyTheNewestCalls) {
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < AnalyticsPlugin::kMaxRecorded + extra; ++i)
        AnalyticsPlugin::LogEvent("e" + std::to_string(i), false);
    const auto calls = AnalyticsPlugin::Recorded();
    ASSERT_EQ(calls.size(), AnalyticsPlugin::kMaxRecorded);
    // With five calls more than the bound, e0 to e4 are dropped and e5 becomes the oldest one
    // left.
    EXPECT_EQ(calls.front().name, "e" + std::to_string(extra));
}

TEST_F(AnalyticsPluginTest, FileSinkWritesOneJsonLinePerCallOnlyWhileOn) {
    EXPECT_FALSE(AnalyticsPlugin::IsFileSinkEnabled());
    AnalyticsPlugin::LogEvent("before", false);
    // The file is not created until a call is made with the sink on.
    EXPECT_FALSE(fs::exists(LogFile()));

    AnalyticsPlugin::SetFileSinkEnabled(true);
    EXPECT_EQ(fs::path(AnalyticsPlugin::LogFilePath()), LogFile());
    AnalyticsPlugin::StartSession("secret-key", false);
    AnalyticsPlugin::LogEvent("level_won", {{"level", "12"}, {"name", "bad \xff byte"}}, false);
    AnalyticsPlugin::SetFileSinkEnabled(false);
    AnalyticsPlugin::LogEvent("after", false);

    const auto lines = Lines();
    // The two lines are the session start and level_won; the calls made before and after the sink
    // was on are missing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "startSession");
    EXPECT_EQ(lines[1]["event"], "level_won");
    EXPECT_EQ(lines[1]["parameters"]["level"], "12");
    EXPECT_TRUE(lines[1]["parameters"]["name"].is_string());  // bad UTF-8 replaced, not thrown
    EXPECT_TRUE(lines[1]["timeMs"].is_number_integer());
    std::ifstream in(LogFile());
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    // The session key is kept in memory as the call's name but must not reach the file, so the raw
    // text is searched instead of one JSON field.
    EXPECT_EQ(all.find("secret-key"), std::string::npos);
    EXPECT_EQ(AnalyticsPlugin::Recorded().size(), 4u);  // the memory record runs regardless
}

TEST_F(AnalyticsPluginTest, UnwritableLogWarnsOnceAndKeepsRecording) {
    fs::create_directories(LogFile());  // a folder where the file should be
    AnalyticsPlugin::SetFileSinkEnabled(true);
    AnalyticsPlugin::LogEvent("one", false);
    AnalyticsPlugin::LogEvent("two", false);
    // Both writes fail but one warning is logged, so a bad path does not flood the log with a line
    // per event.
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "analytics.log"));
    EXPECT_EQ(AnalyticsPlugin::Recorded().size(), 2u);
}

}  // namespace
}  // namespace quorvel
