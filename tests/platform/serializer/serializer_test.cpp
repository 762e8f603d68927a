// Tests of the record serializer: round trips, missing members, warnings and strict reads.
#include "platform/serializer/serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel {
namespace {

// Struct key in the manner of the saved record's level keys.
struct TestKey {
    std::int32_t world = 0;
    std::int32_t level = 0;
    friend bool operator==(const TestKey&, const TestKey&) = default;
    // Compares in declaration order, world before level, so {1, 9} sorts before {2, 0}. std::map
    // needs this to use the struct as a key.
    friend auto operator<=>(const TestKey&, const TestKey&) = default;
};

// One description serves both writing and reading, which is why the key is taken by non-const
// reference. The strings are the member names in the text, and the order of the calls is their
// order there.
template <class Archive>
void Describe(Archive& archive, TestKey& key) {
    archive.Member("world", key.world);
    archive.Member("level", key.level);
}

struct Score {
    // Starts at -1 and not at 0, so a value that was never read can be told from a stored zero.
    std::int32_t score = -1;
    float progress = 0.0f;
    friend bool operator==(const Score&, const Score&) = default;
};

template <class Archive>
void Describe(Archive& archive, Score& s) {
    archive.Member("s", s.score);
    archive.Member("p", s.progress);
}

enum class Mode : std::int32_t { Off = 0, On = 2 };

// Holds a member of each kind the tests cover. The unique_ptr makes it movable but not copyable. A
// new field also has to go into Describe, ExpectEqual and Filled, or the round trip won't check
// it.
struct Everything {
    // True here and 7 below differ from what zeroing would give, so the tests can see whether a
    // bad or missing member kept its default.
    bool flag = true;
    std::int32_t count = 7;
    std::int64_t stamp = 0;
    std::uint32_t mask = 0;
    float volume = 1.0f;
    double ratio = 0.0;
    std::string name;
    Mode mode = Mode::Off;
    Score nested;
    std::optional<Score> maybe;
    std::shared_ptr<Score> shared;
    std::unique_ptr<Score> owned;
    std::vector<std::int32_t> ids;
    std::set<std::int32_t> worlds;
    std::map<TestKey, Score> byKey;
    std::unordered_map<std::int32_t, std::string> byInt;
    std::vector<Score> scores;
};

template <class Archive>
void Describe(Archive& archive, Everything& e) {
    archive.Member("flag", e.flag);
    archive.Member("count", e.count);
    archive.Member("stamp", e.stamp);
    archive.Member("mask", e.mask);
    archive.Member("volume", e.volume);
    archive.Member("ratio", e.ratio);
    archive.Member("name", e.name);
    archive.Member("mode", e.mode);
    archive.Member("nested", e.nested);
    archive.Member("maybe", e.maybe);
    archive.Member("shared", e.shared);
    archive.Member("owned", e.owned);
    archive.Member("ids", e.ids);
    archive.Member("worlds", e.worlds);
    archive.Member("byKey", e.byKey);
    archive.Member("byInt", e.byInt);
    archive.Member("scores", e.scores);
}

// Compares smart pointers by what they point to, since reading back creates new objects at other
// addresses.
template <class T>
bool SamePointee(const T& a, const T& b) {
    // Reached with at least one null: two nulls are equal, one null is not. It also guards the
    // dereference below.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

// Compares field by field, so a failure names the member that differs. Floating-point members are
// compared exactly, which requires the text to carry enough digits to restore the same value.
void ExpectEqual(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.stamp, b.stamp);
    EXPECT_EQ(a.mask, b.mask);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.nested, b.nested);
    EXPECT_EQ(a.maybe, b.maybe);
    EXPECT_TRUE(SamePointee(a.shared, b.shared));
    EXPECT_TRUE(SamePointee(a.owned, b.owned));
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.worlds, b.worlds);
    EXPECT_EQ(a.byKey, b.byKey);
    EXPECT_EQ(a.byInt, b.byInt);
    EXPECT_EQ(a.scores, b.scores);
}

// Gives each member a value other than its default, so one lost on the way can't pass by accident.
// Several sit at the edge of their type.
Everything Filled() {
    Everything e;
    e.flag = false;
    e.count = std::numeric_limits<std::int32_t>::min();
    // Far beyond 2^53, so the value would change if it passed through a double on the way.
    e.stamp = std::numeric_limits<std::int64_t>::max();
    e.mask = 0xFFFFFFFFu;
    e.volume = 0.1f;
    e.ratio = -1.0 / 3.0;
    // Mixes characters that JSON must escape (quote, backslash, tab) with a two-byte UTF-8 letter.
    e.name = "quote \" backslash \\ tab \t caf\xC3\xA9";
    e.mode = Mode::On;
    e.nested = {42, 0.75f};
    e.maybe = Score{3, 0.5f};
    e.shared = std::make_shared<Score>(Score{9, 1.0f});
    e.owned = std::make_unique<Score>(Score{-5, 0.25f});
    // Unsorted and with 3 twice: a list has to keep its order and its duplicates, unlike the set
    // below.
    e.ids = {3, 1, 2, 3};
    e.worlds = {0, 4, 8};
    e.byKey = {{{3, 2}, {100, 0.5f}}, {{0, 0}, {-1, 0.0f}}};
    e.byInt = {{-1, "minus"}, {20, "twenty"}};
    e.scores = {{1, 0.1f}, {2, 0.2f}};
    return e;
}

TEST(Serializer, RoundTripReadsBackAnEqualRecordWithoutWarnings) {
    const Everything source = Filled();
    std::vector<std::string> warnings;
    const std::string text = SerializeCompact(source, &warnings);
    EXPECT_TRUE(warnings.empty());

    Everything back;
    // A strict read fails on what a lenient one would just warn about, so success here means that
    // the writer's output is fully understood by the reader.
    ASSERT_TRUE(Deserialize(text, back, &warnings, ReadMode::Strict))
        << (warnings.empty() ? "" : warnings[0]);
    EXPECT_TRUE(warnings.empty());
    ExpectEqual(source, back);
}

TEST(Serializer, TextIsCompactAndInDeclaredOrder) {
    Score s{5, 0.1f};
    // The float is written in its own short form. Widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(SerializeCompact(s), R"({"s":5,"p":0.1})");
    TestKey key{3, 2};
    std::map<TestKey, std::int32_t> map{{key, 7}};
    // A struct can't be a JSON member name, so a map is written as a list of entries with "key"
    // and "value".
    EXPECT_EQ(SerializeCompact(map), R"([{"key":{"world":3,"level":2},"value":7}])");
}

TEST(Serializer, MissingMembersStayMissing) {
    Everything source;  // maybe, shared and owned absent
    const std::string text = SerializeCompact(source);
    // Absent members are left out of the text altogether and not written as null, though null is
    // accepted when reading.
    EXPECT_EQ(text.find("\"maybe\""), std::string::npos);
    EXPECT_EQ(text.find("\"shared\""), std::string::npos);
    EXPECT_EQ(text.find("\"owned\""), std::string::npos);

    Everything back;
    back.count = 0;
    ASSERT_TRUE(Deserialize(text, back));
    EXPECT_FALSE(back.maybe.has_value());
    EXPECT_EQ(back.shared, nullptr);
    EXPECT_EQ(back.owned, nullptr);

    // A member missing from the text keeps the constructed value; null reads as absent.
    Everything partial;
    ASSERT_TRUE(Deserialize(R"({"name":"x","maybe":null})", partial));
    EXPECT_EQ(partial.name, "x");
    EXPECT_EQ(partial.count, 7);
    EXPECT_TRUE(partial.flag);
    EXPECT_FALSE(partial.maybe.has_value());
}

// JSON has no literal for infinity or NaN, so the serializer needs a form of its own for them. The
// test asks just that its reader takes back what its writer wrote, even in strict mode.
TEST(Serializer, NonFiniteFloatsRoundTrip) {
    Score s{1, std::numeric_limits<float>::infinity()};
    Score back;
    ASSERT_TRUE(Deserialize(SerializeCompact(s), back, nullptr, ReadMode::Strict));
    EXPECT_TRUE(std::isinf(back.progress) && back.progress > 0);

    s.progress = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(Deserialize(SerializeCompact(s), back, nullptr, ReadMode::Strict));
    // NaN is unequal to itself, so it can't be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(back.progress));

    // The largest finite float must pass the range check and must not turn into infinity.
    s.progress = std::numeric_limits<float>::max();
    ASSERT_TRUE(Deserialize(SerializeCompact(s), back, nullptr, ReadMode::Strict));
    EXPECT_EQ(back.progress, std::numeric_limits<float>::max());
}

struct WarningCase {
    const char* text;
    const char* warningPart;  // expected inside the first warning
};

TEST(Serializer, BadMembersWarnKeepTheDefaultAndFailStrictReads) {
    // A warning starts with the path to the bad value, counted from zero: ids[1] is the second
    // element. 2147483648 is one more than a 32-bit signed integer holds, and 1e300 fits a double
    // but not a float.
    const WarningCase cases[] = {
        {R"({"count":"seven"})", "count: expected an integer"},
        {R"({"count":2147483648})", "count: integer 2147483648 is out of range"},
        {R"({"count":1.5})", "count: expected an integer"},
        {R"({"mask":-1})", "mask: integer -1 is out of range"},
        {R"({"flag":1})", "flag: expected a bool"},
        {R"({"volume":1e300})", "volume: number 1e+300 is out of range"},
        {R"({"nested":[1]})", "nested: expected an object"},
        {R"({"nested":{"s":1,"extra":true}})", "nested: unknown member 'extra'"},
        {R"({"surprise":1})", "unknown member 'surprise'"},
        {R"({"ids":[1,"two",3]})", "ids[1]: expected an integer"},
        {R"({"worlds":[1,1]})", "worlds[1]: repeated element"},
        {R"({"byKey":[{"key":{"world":1,"level":1},"value":{}},{"key":{"world":1,"level":1},"value":{}}]})",
         "byKey[1]: repeated key"},
        {R"({"byKey":[{"key":{"world":1,"level":1}}]})", "byKey[0]: entry without 'value'"},
        {R"({"byKey":[{"key":{"world":"a"},"value":{}}]})", "byKey[0].key.world: expected an integer"},
        {R"({"byInt":{"1":"a"}})", "byInt: expected a list of entries"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.text);
        Everything lenient;
        std::vector<std::string> warnings;
        // A lenient read still succeeds: the bad member is reported and skipped.
        ASSERT_TRUE(Deserialize(c.text, lenient, &warnings, ReadMode::Lenient));
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].find(c.warningPart), std::string::npos) << warnings[0];
        // Checked after each case, whichever member it damaged, so a bad value may neither be
        // stored nor disturb its neighbours.
        EXPECT_EQ(lenient.count, 7);
        EXPECT_TRUE(lenient.flag);
        EXPECT_EQ(lenient.volume, 1.0f);

        Everything strict;
        // A marker set before the read. Its survival shows that a failed strict read leaves the
        // target as it was, so callers can keep using the old record.
        strict.name = "untouched";
        EXPECT_FALSE(Deserialize(c.text, strict, nullptr, ReadMode::Strict));
        EXPECT_EQ(strict.name, "untouched");
    }
}

TEST(Serializer, GoodElementsSurviveBadNeighbours) {
    Everything e;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Deserialize(R"({"ids":[1,"two",3],"worlds":[5,5,6]})", e, &warnings));
    // The bad element is dropped and the rest move up, so 3 goes from index 2 to index 1.
    EXPECT_EQ(e.ids, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(e.worlds, (std::set<std::int32_t>{5, 6}));
    // One for the text among the numbers and one for the repeated 5. The read above names no mode
    // and succeeds in spite of them.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(Serializer, TextThatYieldsNoRecordFailsWithoutThrowing) {
    // The first five are no valid JSON, the next four are valid but no object, and the last has
    // text after a complete object.
    const char* cases[] = {"",      "   ",  "{",  "{\"count\":}", "not json",
                           "[1,2]", "null", "42", "\"text\"",     "{\"a\":1} trailing"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Everything e;
        e.name = "untouched";
        std::vector<std::string> warnings;
        EXPECT_FALSE(Deserialize(text, e, &warnings));
        EXPECT_FALSE(warnings.empty());
        // The target has to stay unchanged here as well, not reset to a default record.
        EXPECT_EQ(e.name, "untouched");
    }
}

TEST(Serializer, DeepNestingIsRefused) {
    // A parser that recurses once per bracket could exhaust the stack on this, so the depth has to
    // be refused with a warning before it gets that far.
    std::string deep(100000, '[');
    Everything e;
    std::vector<std::string> warnings;
    EXPECT_FALSE(Deserialize(deep, e, &warnings));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("nests deeper"), std::string::npos);
    // Brackets inside texts do not count.
    EXPECT_TRUE(Deserialize("{\"name\":\"" + deep + "\"}", e));
    // The same 100000 brackets come back unchanged when they stand inside a quoted text, so the
    // depth count has to skip strings.
    EXPECT_EQ(e.name, deep);
}

TEST(Serializer, InvalidUtf8IsReplacedAndReported) {
    Everything e;
    // The byte FF can't occur anywhere in valid UTF-8.
    e.name = "bad \xFF byte";
    std::vector<std::string> warnings;
    const std::string text = SerializeCompact(e, &warnings);
    // The warning comes from writing, not from reading: the text produced is already valid.
    ASSERT_EQ(warnings.size(), 1u);
    Everything back;
    ASSERT_TRUE(Deserialize(text, back));
    // EF BF BD is U+FFFD, the replacement character. One bad byte becomes one such character and
    // the text around it survives, so the original byte is lost for good.
    EXPECT_EQ(back.name, "bad \xEF\xBF\xBD byte");
}

TEST(Serializer, WarningsAreCapped) {
    std::string text = "{\"ids\":[";
    // A thousand bad elements, each of which would earn a warning. The first gets no comma before
    // it.
    for (int i = 0; i < 1000; ++i)
        text += (i ? ",\"x\"" : "\"x\"");
    text += "]}";
    Everything e;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Deserialize(text, e, &warnings));
    // The list stops one entry past the cap, so damaged input can't make it grow without bound.
    // The read itself still succeeds.
    EXPECT_EQ(warnings.size(), serializer_detail::Context::kMaxWarnings + 1);
    EXPECT_TRUE(e.ids.empty());
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

struct Versioned {
    std::int32_t coins = 0;
    std::optional<Score> maybe;
    // The default of 5 is what a record written without this member ends up with.
    std::int32_t addedLater = 5;
};

// Member makes a value required in a whole read, unless its type can be absent, as with maybe.
// OptionalMember excuses a plain value too, so older texts still count as whole.
template <class Archive>
void Describe(Archive& archive, Versioned& v) {
    archive.Member("coins", v.coins);
    archive.Member("maybe", v.maybe);
    archive.OptionalMember("addedLater", v.addedLater);
}

TEST(Serializer, WholeReadsNeedEveryMemberButOptionalOnesAndLaterAdditions) {
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {R"({"coins":3,"maybe":{"s":1,"p":0.5},"addedLater":1})", true},
        {R"({"coins":3})", true},  // optional and later members may be missing
        {R"({})", false},
        {R"({"coins":"3"})", false},
        {R"({"coins":3,"maybe":{"s":1}})", false},  // a present record is whole
    };
    for (const auto& c : cases) {
        Versioned v;
        std::vector<std::string> warnings;
        // In the last case "maybe" could have been left out, but once present it needs its own
        // members, and "p" is missing.
        EXPECT_EQ(Deserialize(c.text, v, &warnings, ReadMode::Whole), c.whole) << c.text;
        // What a whole read refuses is still readable leniently, the empty object and the wrong
        // type included.
        EXPECT_TRUE(Deserialize(c.text, v, nullptr, ReadMode::Lenient)) << c.text;
    }
    Versioned v;
    std::vector<std::string> warnings;
    EXPECT_FALSE(Deserialize(R"({})", v, &warnings, ReadMode::Whole));
    // Compared in full and at the first place: the absent "maybe" must not be reported ahead of
    // it.
    EXPECT_EQ(warnings.at(0), "missing member 'coins'");
}

TEST(Serializer, TextAfterTheValueIsRefusedAlsoBehindANulByte) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL. As plain C strings the last two would end at the
    // NUL and look like valid records.
    for (const std::string& text : {R"({"coins":3} {})"s, "{\"coins\":3}\0garbage"s, "{\"coins\":3}\0"s}) {
        Versioned v;
        std::vector<std::string> warnings;
        EXPECT_FALSE(Deserialize(text, v, &warnings)) << text;
        // The object before the extra text is valid and says 3, but none of it may reach the
        // target once the read has failed.
        EXPECT_EQ(v.coins, 0);
    }
}

}  // namespace
}  // namespace quorvel
