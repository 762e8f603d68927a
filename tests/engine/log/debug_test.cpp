// Debug log: capture, the logger switch, sinks, the stderr prefix and logging from many threads.
#include "engine/log/debug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Sends messages through the static Debug calls and checks what reaches the sinks, by way of
// LogCapture, and what reaches stderr, by way of gtest's capture. The logger switch and the sinks
// are shared by the whole process, so a test that changes them restores them before it ends. Each
// CaptureStderr needs its GetCapturedStderr before the next one starts, as gtest allows one
// capture of a stream at a time.
TEST(Debug, CaptureRecordsTypeAndText) {
    LogCapture capture;
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogException(std::runtime_error("bad chart"));
    const auto entries = capture.entries();
    // Has to stop the test on failure, since the indexing below would run past the end.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, LogType::Info);
    EXPECT_EQ(entries[0].text, "hello");
    EXPECT_EQ(entries[3].type, LogType::Exception);
    EXPECT_EQ(entries[3].text, "Exception: bad chart");
    // Contains needs both the type and a part of the text to match, so "care" is found in
    // "careful" only as a Warning.
    EXPECT_TRUE(capture.Contains(LogType::Warning, "care"));
    EXPECT_FALSE(capture.Contains(LogType::Error, "care"));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    capture.Clear();
    EXPECT_TRUE(capture.entries().empty());
}

TEST(Debug, DisabledLoggerReachesNoSink) {
    LogCapture capture;
    testing::internal::CaptureStderr();
    Debug::SetLoggerEnabled(false);
    EXPECT_FALSE(Debug::IsLoggerEnabled());
    Debug::LogError("silent");
    Debug::SetLoggerEnabled(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(capture.entries().empty());
    // The same capture receives this line, so switching the logger off did not detach it.
    Debug::Log("loud");
    EXPECT_EQ(capture.entries().size(), 1u);
}

TEST(Debug, ConsoleSinkPrefixesTheLevelUnlessMuted) {
    {
        // The block ends this capture's muting before the second one starts.
        LogCapture quiet(true);
        testing::internal::CaptureStderr();
        Debug::LogWarning("muted");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    LogCapture loud(false);
    testing::internal::CaptureStderr();
    Debug::LogWarning("shown");
    Debug::LogError("also");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] shown\n[error] also\n");
}

TEST(Debug, RemovedSinksStopAndBadSinksAreContained) {
    // Registered first on purpose: the sinks added after it must still be called when it throws.
    const auto thrower = Debug::AddSink([](LogType, std::string_view) { throw std::runtime_error("sink"); });
    int calls = 0;
    // Holds a reference to the local calls, so it must be removed before the test returns.
    const auto counter = Debug::AddSink([&](LogType, std::string_view) { ++calls; });
    // A sink that logs: the nested line must not deadlock; it goes to stderr only.
    const auto relogger = Debug::AddSink([](LogType type, std::string_view text) {
        // Reacts to Info only, so its own Warning could not set it off again.
        if (type == LogType::Info) Debug::LogWarning("nested " + std::string(text));
    });
    {
        LogCapture capture(false);
        testing::internal::CaptureStderr();
        Debug::Log("one");
        EXPECT_TRUE(Debug::RemoveSink(counter));
        EXPECT_FALSE(Debug::RemoveSink(counter));
        Debug::Log("two");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[info] one\n[warning] nested one\n[info] two\n[warning] nested two\n");
        // Only "one" was counted; the sink was gone before "two".
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(capture.Count(LogType::Info), 2u);  // sinks after the throwing one still ran
        // The nested warnings appear on stderr above but reach no sink, so the capture has none.
        EXPECT_EQ(capture.Count(LogType::Warning), 0u);
    }
    Debug::RemoveSink(thrower);
    Debug::RemoveSink(relogger);
}

TEST(Debug, ManyThreadsLogWithoutLosingMessages) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                Debug::Log("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& th : threads)
        th.join();
    // 8 threads with 250 lines each make 2000. The joins above must come first, or lines could
    // still be on their way.
    EXPECT_EQ(capture.Count(LogType::Info), 2000u);
    EXPECT_TRUE(capture.Contains(LogType::Info, "thread 7 line 249"));
}

}  // namespace
}  // namespace quorvel
