// AnalyticsPlugin: the offline stand-in for the analytics platform. It keeps every call in memory for
// tests and tools and, when its file sink is on, appends each call as one JSON line to analytics.log.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

using AnalyticsParameters = std::map<std::string, std::string>;

class AnalyticsPlugin {
  public:
    enum class CallKind { StartSession, SetVerboseLogging, LogEvent, LogEventWithParameters };

    struct Call {
        CallKind kind = CallKind::LogEvent;
        std::string name;  // the event name; the application key for StartSession
        AnalyticsParameters parameters;
        bool flag = false;  // crash reporting, verbose logging or timed, by kind
    };

    static void StartSession(std::string_view applicationKey, bool crashReporting);
    static void SetVerboseLogging(bool verbose);
    static void LogEvent(std::string_view name, bool timed);
    static void LogEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed);

    // The calls so far, oldest first. Only the newest kMaxRecorded are kept, so a long session does not
    // grow without bound.
    static std::vector<Call> Recorded();
    static void ClearRecorded();
    // Whether an event of this name (with or without parameters) is in the record.
    static bool WasLogged(std::string_view eventName);
    static constexpr std::size_t kMaxRecorded = 4096;

    // Off by default. The log lives in the persistent data folder; the application key is not written.
    static void SetFileSinkEnabled(bool enabled);
    static bool IsFileSinkEnabled();
    static std::string LogFilePath();
    static constexpr std::string_view kLogFileName = "analytics.log";
};

}  // namespace quorvel
