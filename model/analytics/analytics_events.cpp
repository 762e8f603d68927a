// Analytics event operations, the prefixed markers and the service base's once-operations.
#include "model/analytics/analytics_events.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "engine/io/player_prefs.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Sends analytics events to the plug-in and uses markers in the player preferences to keep
// once-events from going out again. AnalyticsEvents checks a text marker, sends the event, then
// writes and saves the marker. OnceEventLog follows the same order with integer markers, but sends
// through its virtual LogEvent and does not save. The session flag below is the only state held in
// memory here, and sending does not depend on it.
std::atomic<bool> g_sessionStarted{false};

std::string Key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    return key;
}

std::string Prefixed(std::string_view key) {
    return Key(AnalyticsEvents::kMarkerPrefix, key);
}

// Floors rather than truncates, so negative values move away from zero: with step 10, 37 gives 30
// and -7 gives -10.
int RoundDown(int value, int step) {
    if (step == 0) {
        GameLog::Warning("AnalyticsEvents: rounding " + std::to_string(value) +
                         " to a multiple of 0 gives 0");
        return 0;
    }
    const float quotient = std::floor(static_cast<float>(value) / static_cast<float>(step));
    const long long result = static_cast<long long>(step) * static_cast<long long>(quotient);
    // The float quotient can land a step outside the int range near its ends.
    const long long magnitude = std::llabs(static_cast<long long>(step));
    // Dividing and multiplying back by the step's size gives the outermost multiple that fits an
    // int. INT_MAX with step 10 leaves the float division as 2147483680 and is pulled back to
    // 2147483640.
    if (result > INT_MAX) return static_cast<int>(INT_MAX / magnitude * magnitude);
    if (result < INT_MIN) return static_cast<int>(INT_MIN / magnitude * magnitude);
    return static_cast<int>(result);
}

}  // namespace

// --- AnalyticsEvents -----------------------------------------------------------------------------

void AnalyticsEvents::StartSession(std::string_view applicationKey) {
    // The exchange sets the flag and returns its old value in one step, so when two threads race,
    // only the first caller reaches the plug-in.
    if (g_sessionStarted.exchange(true)) return;
    AnalyticsPlugin::StartSession(applicationKey, false);
    AnalyticsPlugin::SetVerboseLogging(false);
}

bool AnalyticsEvents::IsSessionStarted() {
    return g_sessionStarted.load();
}

void AnalyticsEvents::ResetSessionForTests() {
    g_sessionStarted.store(false);
}

void AnalyticsEvents::LogEvent(std::string_view name, const AnalyticsParameters* parameters) {
    if (parameters) {
        AnalyticsPlugin::LogEvent(name, *parameters, false);
    } else {
        AnalyticsPlugin::LogEvent(name, false);
    }
}

void AnalyticsEvents::LogEventWithParameter(std::string_view name, std::string_view key,
                                            std::string_view value) {
    const AnalyticsParameters parameters{{std::string(key), std::string(value)}};
    LogEvent(name, &parameters);
}

void AnalyticsEvents::LogEventOnce(std::string_view name, const AnalyticsParameters* parameters) {
    bool logged = false;
    if (IsLogged(name, logged)) return;
    LogEvent(name, parameters);
    // Written after the event is handed over: a process that ends between the two steps repeats
    // the event next time instead of losing it.
    MarkLogged(name, kMarkerText);
}

void AnalyticsEvents::LogEventWithParameterOnce(std::string_view name, std::string_view key,
                                                std::string_view value) {
    bool logged = false;
    // The marker depends on the name alone. Once a name is logged with one value, a call with
    // another value sends nothing, and LogEventOnce with that name is held back too.
    if (IsLogged(name, logged)) return;
    LogEventWithParameter(name, key, value);
    MarkLogged(name, kMarkerText);
}

int AnalyticsEvents::RoundDownToMultiple(int value, int step) {
    return RoundDown(value, step);
}

// Shares its keys with the once-markers: an int saved under an event's name lands on the very key
// that IsLogged reads for that event.
void AnalyticsEvents::SetIntSaved(std::string_view key, int value) {
    PlayerPrefs::SetInt(Prefixed(key), value);
    PlayerPrefs::Save();
}

void AnalyticsEvents::SetFloatSaved(std::string_view key, float value) {
    PlayerPrefs::SetFloat(Prefixed(key), value);
    PlayerPrefs::Save();
}

void AnalyticsEvents::MarkLogged(std::string_view key, std::string_view text) {
    PlayerPrefs::SetString(Prefixed(key), text);
    PlayerPrefs::Save();
}

int AnalyticsEvents::GetIntPrefixed(std::string_view key, int& out) {
    out = PlayerPrefs::GetInt(Prefixed(key), -1);
    return out;
}

float AnalyticsEvents::GetFloatPrefixed(std::string_view key, float& out) {
    out = PlayerPrefs::GetFloat(Prefixed(key), -1.0f);
    return out;
}

std::string AnalyticsEvents::GetTextPrefixed(std::string_view key, std::string& out) {
    out = PlayerPrefs::GetString(Prefixed(key), kDefaultText);
    return out;
}

bool AnalyticsEvents::IsLogged(std::string_view key, bool& out) {
    std::string text;
    out = GetTextPrefixed(key, text) != kDefaultText;
    return out;
}

// --- OnceEventLog --------------------------------------------------------------------------------

void OnceEventLog::LogEventWithParameter(std::string_view name, std::string_view key, std::string_view value,
                                         bool timed) {
    const AnalyticsParameters parameters{{std::string(key), std::string(value)}};
    LogEvent(name, &parameters, timed);
}

void OnceEventLog::LogEventOnce(std::string_view name, const AnalyticsParameters* parameters) {
    const std::string key = Key(kMarkerPrefix, name);
    if (PlayerPrefs::GetInt(key, 0) != 0) return;
    LogEvent(name, parameters, false);
    // Set whatever LogEvent did with the event, since it reports no result; a service that
    // discards events still uses up the name.
    PlayerPrefs::SetInt(key, 1);
}

void OnceEventLog::LogEventWithParameterOnce(std::string_view name, std::string_view key,
                                             std::string_view value) {
    const std::string marker = Key(kMarkerPrefix, name);
    if (PlayerPrefs::GetInt(marker, 0) != 0) return;
    LogEventWithParameter(name, key, value, false);
    PlayerPrefs::SetInt(marker, 1);
}

int OnceEventLog::RoundDownToMultiple(int value, int step) {
    return RoundDown(value, step);
}

}  // namespace quorvel
