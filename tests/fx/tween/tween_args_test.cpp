// Argument tables: pairs to a table, normalisation, and what a launch refuses (with the key named and
// nothing listed).
#include "fx/tween/tween_args.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::TweenTest;
namespace K = TweenKey;

using TweenArgsTest = TweenTest;

// Builds argument tables from pairs, normalises them and hands them to launches, then checks
// either the result or the key that the logged error names. The two conversions return an
// optional, so a refusal is an empty result. A launch returns nothing and is judged by the log,
// the tween count and what is found on the target. Normalising writes into the table it is given,
// so every launch here gets a table of its own.
TEST_F(TweenArgsTest, PairsMakeATableOnlyFromAnEvenListOfDistinctKeys) {
    std::optional<TweenArgs> t = TweenEngine::PairsToTable({"duration", 2, 3, "three", true, 1.5});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Count(), 3u);
    EXPECT_EQ(*t->Get<int>("duration"), 2);
    EXPECT_EQ(*t->Get<std::string>("3"), "three");  // a key that is not text becomes its text form
    EXPECT_EQ(*t->Get<double>("true"), 1.5);
    // No values is still an even number of them, so this gives an empty table and not a refusal.
    ASSERT_TRUE(TweenEngine::PairsToTable({}));
    EXPECT_TRUE(TweenEngine::PairsToTable({})->empty());

    // Two full pairs and a key left over make five values, and the error states that count.
    EXPECT_FALSE(TweenEngine::PairsToTable({"a", 1, "b", 2, "c"}));
    EXPECT_TRUE(log_->Contains(LogType::Error, "5 values"));
    EXPECT_FALSE(TweenEngine::PairsToTable({"a", 1, "a", 2}));
    EXPECT_TRUE(log_->Contains(LogType::Error, "'a' is given twice"));
    // The list is even, but its key holds no value and so cannot name anything.
    EXPECT_FALSE(TweenEngine::PairsToTable({std::monostate(), 1}));
}

TEST_F(TweenArgsTest, NormalisationLowerCasesKeysAsAsciiAndTurnsWholeNumbersIntoFloatsInPlace) {
    TweenArgs caller;
    caller.Add("Duration", 2);
    caller.Add("WITHCHILDREN", false);  // a capital I lowers to i whatever the culture
    caller.Add("Scale", 0.5);
    // A 64-bit integer keeps its type where int and double become float, so a launch given one as
    // its duration refuses it in the last test.
    caller.Add("Frames", std::int64_t{7});
    caller.Add("Ärger", 1.0f);  // only ASCII letters change
    std::optional<TweenArgs> t = TweenEngine::NormaliseArguments(caller);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t->Get<float>("duration"), 2.0f);
    EXPECT_EQ(*t->Get<bool>("withchildren"), false);
    EXPECT_EQ(*t->Get<float>("scale"), 0.5f);
    EXPECT_EQ(*t->Get<std::int64_t>("frames"), 7);  // not converted
    EXPECT_TRUE(t->Contains("Ärger"));
    // Still found under the caller's spelling: the lowered keys go into the returned table, while
    // the converted values are written into both.
    EXPECT_EQ(*caller.Get<float>("Duration"), 2.0f);  // the caller's own table, converted
    EXPECT_EQ(*caller.Get<float>("Scale"), 0.5f);

    // The table itself takes both spellings, so the clash appears only once the keys are lowered.
    // The error quotes the second key as it was written.
    TweenArgs twice;
    twice.Add("duration", 1.0f);
    twice.Add("Duration", 2.0f);
    EXPECT_FALSE(TweenEngine::NormaliseArguments(twice));
    EXPECT_TRUE(log_->Contains(LogType::Error, "'Duration' is given twice"));
    // Not an empty table, which would be accepted, but one key whose value is missing.
    TweenArgs empty;
    empty.Add("label", std::monostate());
    EXPECT_FALSE(TweenEngine::NormaliseArguments(empty));
    EXPECT_TRUE(log_->Contains(LogType::Error, "'label' holds no value"));
}

TEST_F(TweenArgsTest, AnEmptyTableLaunchesTheEntryPointsKindWithTheDefaults) {
    Ref<GameObject> go = Make("Go");
    TweenArgs none;
    TweenEngine::ResizeOffset(*go, none);
    Ref<TweenEngine> tween = TweenOn(*go);
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->kind(), "resize");
    EXPECT_EQ(tween->variant(), "offset");
    EXPECT_EQ(tween->duration(), 1.0f);
    EXPECT_EQ(tween->delay(), 0.0f);
    EXPECT_EQ(tween->easeKind(), TweenEase::SineInOut);
    EXPECT_EQ(tween->repeatMode(), TweenRepeatMode::Once);
    EXPECT_EQ(tween->coordSpace(), Space::Self);
    EXPECT_EQ(tween->colourProperty(), TweenColourProperty::MainColour);
    EXPECT_FALSE(tween->useLocal());
    EXPECT_FALSE(tween->useRealTime());
    EXPECT_EQ(tween->tweenId().size(), 36u);
    // The caller gave no host, so the launch has entered the target itself.
    EXPECT_EQ(*tween->args().Get<Ref<GameObject>>(K::kHost), go);
    TweenArgs given = Args({"instanceid", "mine"});
    TweenEngine::ResizeOffset(*go, given);
    // No frame has run since the first launch, and the newer table is expected at the front of the
    // list.
    EXPECT_EQ(TweenEngine::runningTweens.front()->Get<std::string>(K::kInstanceId)->c_str(),
              std::string("mine"));
}

TEST_F(TweenArgsTest, ARefusedTableIsReportedByItsKeyAndLaunchesNothing) {
    Ref<GameObject> go = Make("Go");
    Ref<GameObject> other = Make("Other");
    using Launch = void (*)(GameObject&, TweenArgs&);
    struct Case {
        // Holds the quotes as well, so that 'donemsg' cannot be satisfied by an error about
        // 'donemsghost'.
        const char* key;
        Launch launch;
        std::vector<TweenValue> pairs;
    };
    // The lambda picks the overload that takes a table and, having no captures, converts to the
    // plain function pointer.
    const Launch travel = [](GameObject& g, TweenArgs& a) { TweenEngine::TravelTo(g, a); };
    // Besides wrong types, the rows cover an infinite duration, a host that is not the target,
    // routes of one point and of none, and required keys left out. With a float start and a
    // Vector2 end, the end is the one blamed.
    const Case cases[] = {
        {"'duration'", travel, {"duration", "long"}},
        {"'duration'", travel, {"duration", std::int64_t{2}}},
        {"'duration'", travel, {"duration", std::numeric_limits<float>::infinity()}},
        {"'uselocal'", travel, {"uselocal", 1}},
        {"'donemsg'", travel, {"donemsg", 3}},
        {"'donemsghost'", travel, {"donemsg", "Done", "donemsghost", "Other"}},
        {"'host'", travel, {"host", other}},
        {"'Easing'", travel, {"easing", 1, "Easing", 2}},
        {"'extent'", [](GameObject& g, TweenArgs& a) { TweenEngine::KickScale(g, a); }, {"extent", 2.0f}},
        {"'extent'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::TintTo(g, a); },
         {"extent", Vector3(1, 1, 1)}},
        {"'route'", travel, {"route", std::vector<Vector3>{{1, 0, 0}}}},
        {"'route'", travel, {"route", std::vector<Vector3>{}}},
        {"'route'", travel, {"route", Vector3(1, 0, 0)}},
        {"'facepoint'", [](GameObject& g, TweenArgs& a) { TweenEngine::FaceTo(g, a); }, {"duration", 1.0f}},
        {"'facepoint'", [](GameObject& g, TweenArgs& a) { TweenEngine::FaceFrom(g, a); }, {"duration", 1.0f}},
        {"'lockaxis'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::FaceFrom(g, a); },
         {"facepoint", Vector3(0, 0, 5), "lockaxis", 1.0f}},
        {"'stepmsg'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::FreeValue(g, a); },
         {"startvalue", 0.0f, "endvalue", 1.0f}},
        {"'startvalue'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::FreeValue(g, a); },
         {"stepmsg", "OnValue", "startvalue", Vector4(), "endvalue", Vector4()}},
        {"'endvalue'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::FreeValue(g, a); },
         {"stepmsg", "OnValue", "startvalue", 0.0f, "endvalue", Vector2()}},
        {"'soundsource'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::SoundLevelTo(g, a); },
         {"soundsource", "speaker"}},
        {"'upvector'",
         [](GameObject& g, TweenArgs& a) { TweenEngine::FaceTo(g, a); },
         {"facepoint", Vector3(0, 0, 5), "upvector", 1.0f}},
    };
    for (const Case& c : cases) {
        // A new capture for each row, since several rows expect the same key and an earlier error
        // would otherwise satisfy a later one.
        LogCapture log;
        TweenArgs args = Args(c.pairs);
        c.launch(*go, args);
        EXPECT_TRUE(log.Contains(LogType::Error, c.key)) << c.key;
        EXPECT_EQ(TweenEngine::CountTweens(), 0) << c.key;
        // Checked apart from the count, because a stopped tween leaves the list at once while its
        // component can last until the next frame.
        EXPECT_FALSE(TweenOn(*go)) << c.key;
        EXPECT_EQ(go->transform().eulerAngles(), Vector3::zero()) << c.key << ": nothing turned";
    }
    // Entry points that need something of the target say so as well.
    TweenArgs levels = Args({"volumelevel", 0.5f});
    // Nothing is wrong with this table; the plain object has no audio source to act on.
    TweenEngine::SoundLevelFrom(*go, levels);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no audio source"));
    // Takes neither a target nor a table, yet is refused in the same way: an error is logged and
    // the count stays at zero.
    TweenEngine::ScreenFadeTo(1.0f, 0.5f);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no screen fade"));
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
}

}  // namespace
}  // namespace quorvel
