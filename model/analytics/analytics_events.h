// Analytics: the static event operations over the analytics plug-in (session, events, once-events,
// rounding, prefixed markers), and the services root's analytics service with its abstract base.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/analytics/analytics_plugin.h"

namespace quorvel {

// The only path to the plug-in. Parameters are passed as a pointer: null sends the plain event.
class AnalyticsEvents {
  public:
    AnalyticsEvents() = delete;

    // Player-preferences keys of these operations all start with this.
    static constexpr std::string_view kMarkerPrefix = "analytics.once.";
    // Stored to mark an event as logged; must differ from the default text.
    static constexpr std::string_view kMarkerText = "logged";
    // What a text read of an absent key returns.
    static constexpr std::string_view kDefaultText = "";

    // Starts the plug-in session once per process, crash reporting and verbose logging off.
    static void StartSession(std::string_view applicationKey);
    static bool IsSessionStarted();

    // The session flag is not consulted: events before the session still go to the plug-in.
    static void LogEvent(std::string_view name, const AnalyticsParameters* parameters = nullptr);
    static void LogEventWithParameter(std::string_view name, std::string_view key, std::string_view value);
    // At most once per installation: the marker is stored and saved after the event is sent.
    static void LogEventOnce(std::string_view name, const AnalyticsParameters* parameters = nullptr);
    static void LogEventWithParameterOnce(std::string_view name, std::string_view key,
                                          std::string_view value);

    // step * floor(value / step), the division in float (coin totals go out in steps of 10). A step of 0
    // gives 0; a result beyond the int range is pulled back to the nearest multiple inside it.
    static int RoundDownToMultiple(int value, int step);

    // Prefixed player-preferences values. The setters save the preferences at once.
    static void SetIntSaved(std::string_view key, int value);
    static void SetFloatSaved(std::string_view key, float value);
    static void MarkLogged(std::string_view key, std::string_view text);
    // Each getter writes the value (or its default) to out and also returns it.
    static int GetIntPrefixed(std::string_view key, int& out);                   // default -1
    static float GetFloatPrefixed(std::string_view key, float& out);             // default -1.0
    static std::string GetTextPrefixed(std::string_view key, std::string& out);  // default kDefaultText
    // Whether the stored text differs from the default text.
    static bool IsLogged(std::string_view key, bool& out);

    // The session flag lives for the process; tests start over with this.
    static void ResetSessionForTests();
};

// The abstract analytics service held by the services root. Its own once-markers are integers under a
// second prefix, kept apart from the text markers of AnalyticsEvents.
class OnceEventLog {
  public:
    static constexpr std::string_view kMarkerPrefix = "analytics.service.once.";

    virtual ~OnceEventLog() = default;

    virtual void Initialize() = 0;
    virtual void Start() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsParameters* parameters, bool timed) = 0;
    virtual void EndTimedEvent(std::string_view name) = 0;
    virtual void LogValue(std::string_view name, std::int32_t amount) = 0;

    void LogEventWithParameter(std::string_view name, std::string_view key, std::string_view value,
                               bool timed);
    // Guarded by the integer marker; the marker is saved with the next save of the preferences.
    void LogEventOnce(std::string_view name, const AnalyticsParameters* parameters);
    void LogEventWithParameterOnce(std::string_view name, std::string_view key, std::string_view value);
    static int RoundDownToMultiple(int value, int step);

  protected:
    OnceEventLog() = default;
};

// This build's analytics service: it accepts everything and discards it.
class AnalyticsService : public OnceEventLog {
  public:
    void Initialize() override {}
    void Start() override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    void LogEvent(std::string_view, const AnalyticsParameters*, bool) override {}
    void EndTimedEvent(std::string_view) override {}
    void LogValue(std::string_view, std::int32_t) override {}
};

}  // namespace quorvel
