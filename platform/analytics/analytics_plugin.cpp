// AnalyticsPlugin: the in-memory record of calls and the JSON-lines file sink.
#include "platform/analytics/analytics_plugin.h"

#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/clock/wall_clock.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Records analytics calls: the public logging methods pack their arguments into a Call and hand it
// to Record, which adds it to a bounded queue and, with the sink on, to the log file. Queue, sink
// switch and failure flag sit in one process-wide PluginState whose mutex guards each access, so
// calls may come from several threads. Recorded and WasLogged look at the queue alone, not at the
// file.
struct PluginState {
    std::mutex mutex;
    std::deque<AnalyticsPlugin::Call> calls;
    bool fileSink = false;
    bool writeFailed = false;  // warn once per failing streak, not per event
};

PluginState& State() {
    static PluginState state;
    return state;
}

const char* KindName(AnalyticsPlugin::CallKind kind) {
    switch (kind) {
        case AnalyticsPlugin::CallKind::StartSession:
            return "startSession";
        case AnalyticsPlugin::CallKind::SetVerboseLogging:
            return "setVerboseLogging";
        case AnalyticsPlugin::CallKind::LogEvent:
            return "logEvent";
        case AnalyticsPlugin::CallKind::LogEventWithParameters:
            return "logEventWithParameters";
    }
    return "unknown";
}

// Keys come out sorted, since nlohmann's default object is a sorted map: a plain event gives call,
// event, timeMs, timed. Line breaks inside values are escaped, so one call stays one line.
std::string ToLine(const AnalyticsPlugin::Call& call) {
    nlohmann::json line;
    line["timeMs"] = WallClock::Current()->UtcUnixMillis();
    line["call"] = KindName(call.kind);
    switch (call.kind) {
        case AnalyticsPlugin::CallKind::StartSession:
            line["crashReporting"] = call.flag;
            break;
        case AnalyticsPlugin::CallKind::SetVerboseLogging:
            line["verbose"] = call.flag;
            break;
        case AnalyticsPlugin::CallKind::LogEventWithParameters:
            line["parameters"] = call.parameters;
            [[fallthrough]];
        case AnalyticsPlugin::CallKind::LogEvent:
            line["event"] = call.name;
            line["timed"] = call.flag;
            break;
    }
    // Names and values come from game data: text that is not UTF-8 is replaced rather than thrown on.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Record(AnalyticsPlugin::Call call) {
    PluginState& s = State();
    bool sink = false;
    {
        std::lock_guard lock(s.mutex);
        sink = s.fileSink;
    }
    // Path and line are made outside the lock: nothing they call may re-enter the plug-in while it holds it.
    std::string path, line;
    if (sink) {
        path = AnalyticsPlugin::LogFilePath();
        line = ToLine(call);
    }
    std::string warning;
    {
        std::lock_guard lock(s.mutex);
        // The switch is read again because it can change between the two locks. Turned off
        // meanwhile, nothing is written; turned on meanwhile, the line was not built, so this call
        // goes to memory only.
        if (sink && s.fileSink) {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            out << line << '\n';
            // Flushed before the test, since a write still in the buffer would not show its
            // failure yet.
            out.flush();
            if (!out) {
                // For the results fail, fail, success, fail, the first and the last one warn.
                if (!s.writeFailed) warning = "AnalyticsPlugin: cannot append to " + path;
                s.writeFailed = true;
            } else {
                s.writeFailed = false;
            }
        }
        // Kept whether or not the file write worked, and moved only now that ToLine has used it.
        s.calls.push_back(std::move(call));
        while (s.calls.size() > AnalyticsPlugin::kMaxRecorded)
            s.calls.pop_front();
    }
    // Logged after the lock is released: the mutex is not recursive, so a log listener that
    // recorded an event would otherwise deadlock.
    if (!warning.empty()) Debug::LogWarning(warning);
}

}  // namespace

void AnalyticsPlugin::StartSession(std::string_view applicationKey, bool crashReporting) {
    Record({CallKind::StartSession, std::string(applicationKey), {}, crashReporting});
}

void AnalyticsPlugin::SetVerboseLogging(bool verbose) {
    Record({CallKind::SetVerboseLogging, {}, {}, verbose});
}

void AnalyticsPlugin::LogEvent(std::string_view name, bool timed) {
    Record({CallKind::LogEvent, std::string(name), {}, timed});
}

void AnalyticsPlugin::LogEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) {
    Record({CallKind::LogEventWithParameters, std::string(name), parameters, timed});
}

std::vector<AnalyticsPlugin::Call> AnalyticsPlugin::Recorded() {
    PluginState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.calls.begin(), s.calls.end()};
}

void AnalyticsPlugin::ClearRecorded() {
    PluginState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
}

bool AnalyticsPlugin::WasLogged(std::string_view eventName) {
    PluginState& s = State();
    std::lock_guard lock(s.mutex);
    for (const Call& call : s.calls) {
        // The kind is checked because StartSession keeps the application key in the same name
        // field. An event pushed out by newer calls is no longer found.
        const bool event = call.kind == CallKind::LogEvent || call.kind == CallKind::LogEventWithParameters;
        if (event && call.name == eventName) return true;
    }
    return false;
}

void AnalyticsPlugin::SetFileSinkEnabled(bool enabled) {
    PluginState& s = State();
    std::lock_guard lock(s.mutex);
    s.fileSink = enabled;
    // Forgets the failing streak, so the next failed write warns again.
    s.writeFailed = false;
}

bool AnalyticsPlugin::IsFileSinkEnabled() {
    PluginState& s = State();
    std::lock_guard lock(s.mutex);
    return s.fileSink;
}

std::string AnalyticsPlugin::LogFilePath() {
    return Files::Combine(Application::persistentDataPath(), kLogFileName);
}

}  // namespace quorvel
