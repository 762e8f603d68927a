// Analytics events: the one session, plain versus parameter events, once-events across restarts, the
// separate markers of the static and the service once-operations, rounding, and the empty service.
#include "model/analytics/analytics_events.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "engine/io/player_prefs.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using Kind = AnalyticsPlugin::CallKind;

// Sends events down two separate paths and checks what each lets through. Calls on the static
// AnalyticsEvents class end in the plug-in's recorded list, which the tests read back, while
// RecordingLog catches what the once-operations of the service base class pass to their event
// slot. The recorded calls and the session flag outlive a single test, so the fixture clears both
// before and after the body. Once-markers live in PlayerPrefs, and PlayerPrefs::Reload() plays the
// part of a restart: a marker that was not saved before it is gone afterwards.
class AnalyticsEventsTest : public testing::EngineTest {
  protected:
    // The engine fixture goes up first here and comes down last in TearDown, so both resets run
    // while the engine exists.
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsPlugin::ClearRecorded();
        AnalyticsEvents::ResetSessionForTests();
    }
    void TearDown() override {
        AnalyticsPlugin::ClearRecorded();
        AnalyticsEvents::ResetSessionForTests();
        EngineTest::TearDown();
    }

    // Keeps the names of plain and parameter events in call order and drops the other kinds, such
    // as the session start. Tests that compare names therefore don't depend on which of the two
    // event forms was used.
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& call : AnalyticsPlugin::Recorded())
            if (call.kind == Kind::LogEvent || call.kind == Kind::LogEventWithParameters)
                names.push_back(call.name);
        return names;
    }
};

// A service that keeps what reaches its event slot, to watch the base's once-operations.
class RecordingLog : public OnceEventLog {
  public:
    // Holds the name, whether a parameter map was passed, and a copy of that map. The bool is
    // needed because a null pointer and an empty map both leave an empty copy.
    std::vector<std::tuple<std::string, bool, AnalyticsParameters>> events;

    void Initialize() override {}
    void Start() override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    void LogEvent(std::string_view name, const AnalyticsParameters* parameters, bool timed) override {
        // The name and the map are copied because the view and the pointer are only good for the
        // length of the call, while the tests read the list later.
        events.emplace_back(std::string(name), parameters != nullptr,
                            parameters ? *parameters : AnalyticsParameters{});
        // Sits in the slot itself, so a once-operation that asked for a timed event would fail in
        // whichever test made the call.
        EXPECT_FALSE(timed);
    }
    void EndTimedEvent(std::string_view) override {}
    void LogValue(std::string_view, std::int32_t) override {}
};

TEST_F(AnalyticsEventsTest, SessionStartsOnceWithCrashReportingAndVerboseLoggingOff) {
    EXPECT_FALSE(AnalyticsEvents::IsSessionStarted());
    AnalyticsEvents::StartSession("app-key");
    // The second start has to be dropped whole: a repeated session would raise the count below to
    // more than two calls, and a replaced key would show up in calls[0].
    AnalyticsEvents::StartSession("other-key");
    EXPECT_TRUE(AnalyticsEvents::IsSessionStarted());

    const auto calls = AnalyticsPlugin::Recorded();
    // A fatal assertion, since the lines below index into the vector and a shorter one would be
    // read out of bounds.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::StartSession);
    EXPECT_EQ(calls[0].name, "app-key");
    EXPECT_FALSE(calls[0].flag);
    EXPECT_EQ(calls[1].kind, Kind::SetVerboseLogging);
    EXPECT_FALSE(calls[1].flag);
}

TEST_F(AnalyticsEventsTest, NullParametersUseThePlainCallAndAnyMapTheParameterCall) {
    AnalyticsEvents::LogEvent("plain");  // no session needed
    const AnalyticsParameters empty;
    // The choice between the two plug-in calls depends on the pointer and not on the size of the
    // map, so an empty map still takes the parameter form.
    AnalyticsEvents::LogEvent("empty_map", &empty);
    const AnalyticsParameters two{{"coins", "120"}, {"world", "2"}};
    AnalyticsEvents::LogEvent("two", &two);
    AnalyticsEvents::LogEventWithParameter("one", "mode", "run");

    const auto calls = AnalyticsPlugin::Recorded();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::LogEvent);
    EXPECT_EQ(calls[1].kind, Kind::LogEventWithParameters);
    EXPECT_TRUE(calls[1].parameters.empty());
    EXPECT_EQ(calls[2].parameters, two);
    EXPECT_EQ(calls[3].kind, Kind::LogEventWithParameters);
    EXPECT_EQ(calls[3].parameters, (AnalyticsParameters{{"mode", "run"}}));
    for (const auto& call : calls)
        EXPECT_FALSE(call.flag) << call.name;  // never timed
}

TEST_F(AnalyticsEventsTest, OnceEventIsSentOncePerInstallationAcrossRestarts) {
    AnalyticsEvents::LogEventOnce("first_win");
    AnalyticsEvents::LogEventOnce("first_win");
    // The first call writes the marker and the second finds it, so one name is recorded for two
    // calls.
    EXPECT_EQ(EventNames(), std::vector<std::string>{"first_win"});

    // The marker was saved at once: a restart without any further save still sees it.
    PlayerPrefs::Reload();
    AnalyticsEvents::LogEventOnce("first_win");
    AnalyticsEvents::LogEventWithParameterOnce("first_win", "k", "v");  // the same marker
    AnalyticsEvents::LogEventWithParameterOnce("all_characters", "count", "30");
    AnalyticsEvents::LogEventWithParameterOnce("all_characters", "count", "31");
    // The marker depends on the event name alone. "first_win" is refused in the parameter form
    // too, and the count of 31 is refused because the count of 30 already marked "all_characters";
    // the last recorded call therefore still carries 30.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"first_win", "all_characters"}));
    EXPECT_EQ(AnalyticsPlugin::Recorded().back().parameters, (AnalyticsParameters{{"count", "30"}}));

    // IsLogged reports its answer twice, as the return value and through the reference. The
    // variable holds the opposite value before each call, so a reference left unwritten would be
    // noticed.
    bool logged = false;
    EXPECT_TRUE(AnalyticsEvents::IsLogged("first_win", logged));
    EXPECT_TRUE(logged);
    EXPECT_FALSE(AnalyticsEvents::IsLogged("never_sent", logged));
    EXPECT_FALSE(logged);
}

TEST_F(AnalyticsEventsTest, ServiceOnceEventsSurviveARestartOnlyAfterASave) {
    RecordingLog log;
    log.LogEventOnce("ad_watched", nullptr);
    // The marker set by the plain form is visible in memory without a save and also stops the
    // parameter form, hence one event for two calls.
    log.LogEventWithParameterOnce("ad_watched", "k", "v");
    ASSERT_EQ(log.events.size(), 1u);

    PlayerPrefs::Reload();  // not saved: the next start sends it again
    log.LogEventWithParameterOnce("ad_watched", "k", "v");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(std::get<2>(log.events[1]), (AnalyticsParameters{{"k", "v"}}));

    // The marker written by the second send is still only in memory. Saving it before the reload
    // is what makes the call after the restart find it.
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    log.LogEventOnce("ad_watched", nullptr);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());  // the service is not the plug-in path
}

TEST_F(AnalyticsEventsTest, StaticAndServiceOnceMarkersAreSeparate) {
    RecordingLog log;
    AnalyticsEvents::LogEventOnce("shared_name");
    log.LogEventOnce("shared_name", nullptr);
    EXPECT_EQ(log.events.size(), 1u);

    // Same check with the order turned round: here the service sends first and the static call
    // must still go through.
    log.LogEventOnce("other_name", nullptr);
    AnalyticsEvents::LogEventOnce("other_name");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"shared_name", "other_name"}));

    // Neither system's marker was overwritten by the other's later write.
    AnalyticsEvents::LogEventOnce("shared_name");
    // By now both names are marked in both systems, so the four repeated calls add nothing and
    // each side stays at two events.
    log.LogEventOnce("other_name", nullptr);
    log.LogEventOnce("shared_name", nullptr);
    AnalyticsEvents::LogEventOnce("other_name");
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(EventNames().size(), 2u);
}

TEST_F(AnalyticsEventsTest, RoundDownToMultiple) {
    struct Case {
        int value, step, expected;
    };
    // The result is the step times the quotient rounded down: -5 / 10 gives -1 and so -10, and 125
    // / -10 gives -13 and so 130. Where that product leaves the int range, the multiple one step
    // nearer to zero is expected: INT_MIN with 10 would need -2147483650 and gives -2147483640,
    // and 5 with INT_MIN would need 2147483648 and gives 0.
    const Case cases[] = {
        {125, 10, 120},
        {9, 10, 0},
        {-5, 10, -10},
        {0, 10, 0},
        {10, 10, 10},
        {19, 10, 10},
        {-10, 10, -10},
        {125, -10, 130},
        {7, 1, 7},
        {7, 0, 0},  // a zero step gives 0, no fault
        {INT_MAX, 10, 2147483640},
        {INT_MIN, 10, -2147483640},  // float rounding would overflow
        {INT_MAX, 1, 2147483647},
        {INT_MIN, 1, INT_MIN},
        {5, INT_MIN, 0},
    };
    // The static and the service function share one table, so a change to the rounding of one
    // alone fails here.
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsEvents::RoundDownToMultiple(c.value, c.step), c.expected)
            << c.value << " " << c.step;
        EXPECT_EQ(OnceEventLog::RoundDownToMultiple(c.value, c.step), c.expected) << c.value << " " << c.step;
    }
}

TEST_F(AnalyticsEventsTest, PrefixedValuesAreSavedAtOnceAndReadWithTheirDefaults) {
    // These start values differ from the defaults, which shows that a getter writes its default to
    // the reference as well as returning it.
    int i = 0;
    float f = 0.0f;
    std::string text = "x";
    EXPECT_EQ(AnalyticsEvents::GetIntPrefixed("plays", i), -1);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(AnalyticsEvents::GetFloatPrefixed("ratio", f), -1.0f);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(AnalyticsEvents::GetTextPrefixed("note", text), AnalyticsEvents::kDefaultText);
    EXPECT_EQ(text, AnalyticsEvents::kDefaultText);

    // No Save call follows these three writes, so the reload below keeps them only if each setter
    // saves by itself.
    AnalyticsEvents::SetIntSaved("plays", 12);
    AnalyticsEvents::SetFloatSaved("ratio", 0.25f);
    AnalyticsEvents::MarkLogged("note", "seen");
    PlayerPrefs::Reload();
    EXPECT_EQ(AnalyticsEvents::GetIntPrefixed("plays", i), 12);
    EXPECT_EQ(AnalyticsEvents::GetFloatPrefixed("ratio", f), 0.25f);
    EXPECT_EQ(AnalyticsEvents::GetTextPrefixed("note", text), "seen");
    // Reads the raw preference to pin the stored key, which is the marker prefix followed by the
    // given name. Changing the prefix would lose values that are already stored.
    EXPECT_EQ(PlayerPrefs::GetInt(std::string(AnalyticsEvents::kMarkerPrefix) + "plays"), 12);

    // A key holding a number is not a text marker.
    bool logged = true;
    EXPECT_FALSE(AnalyticsEvents::IsLogged("plays", logged));
}

TEST_F(AnalyticsEventsTest, ServiceCallsHaveNoEffect) {
    AnalyticsService service;
    // The calls go through the base reference, as a holder of the interface would make them, so
    // virtual dispatch picks the service's own overrides.
    OnceEventLog& base = service;
    base.Initialize();
    base.Start();
    base.SetUserProperty("tier", "2");
    const AnalyticsParameters parameters{{"a", "b"}};
    base.LogEvent("event", &parameters, true);
    base.EndTimedEvent("event");
    base.LogValue("Coins", 50);
    base.LogEventWithParameter("event", "k", "v", false);
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
    EXPECT_FALSE(AnalyticsEvents::IsSessionStarted());
}

}  // namespace
}  // namespace quorvel
