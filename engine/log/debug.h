// Debug: the engine log. Messages go to every registered sink (stderr by default) under one mutex, so
// any thread may log. LogCapture records messages for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class LogType { Info, Warning, Error, Exception };

class Debug {
  public:
    using Sink = std::function<void(LogType, std::string_view)>;
    using SinkToken = std::uint64_t;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // Logs "Exception: " + what().
    static void LogException(const std::exception& e);
    static void Write(LogType type, std::string_view message);

    // The logger switch: while off, nothing reaches any sink.
    static void SetLoggerEnabled(bool enabled);
    static bool IsLoggerEnabled();

    // Sinks run under the log mutex, one message at a time. A sink that logs itself does not deadlock:
    // the nested message goes to stderr only. Sinks must not add or remove sinks.
    static SinkToken AddSink(Sink sink);
    static bool RemoveSink(SinkToken token);

    // "[info] ", "[warning] ", ...: the stderr sink's prefix.
    static std::string_view Prefix(LogType type);

  private:
    friend class LogCapture;
    // While the count is above zero the stderr sink stays quiet.
    static void MuteConsole(bool mute);
};

class LogCapture {
  public:
    struct Entry {
        LogType type;
        std::string text;
    };

    explicit LogCapture(bool muteConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const;
    bool Contains(LogType type, std::string_view substring) const;
    std::size_t Count(LogType type) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    Debug::SinkToken token_ = 0;
    bool muted_ = false;
};

}  // namespace quorvel
