// VariantPicker: kinds and aliases, the character sound, sequences, phrases across beats, random kinds
// with their pitches, the fallback table, and bad data (empty lists, a short phrase table, alias loops
// and duplicates) giving silence or a warning rather than a fault.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "audio/variants/variant_picker.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Checks which sound id and pitch VariantPicker returns for a character, a move kind and a beat.
// Row and Table build the data, Make wakes a picker with it, and Pick asks for one step and gives
// the id, or nothing for silence. In these tables kind 1 is a sequence, 2 a phrase, and 3 and 4
// random choices. The cursors are static and carry over between calls and pickers, so the beats
// and the order of calls in a test matter.
constexpr int kChar = 7;

VariantRow Row(int kind, std::vector<int> ids, std::vector<float> pitches = {}, int mode = 0) {
    VariantRow row;
    row.kind = kind;
    row.mode = mode;
    row.ids = std::move(ids);
    // Must be read before the move below: once pitches is moved from, it no longer tells whether
    // any were given.
    row.hasPitches = !pitches.empty();
    row.pitches = std::move(pitches);
    return row;
}

VariantTable Table(int id, std::vector<VariantRow> rows) {
    VariantTable t;
    t.id = id;
    t.rows = std::move(rows);
    return t;
}

class VariantPickerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The shared cursors would otherwise keep the position an earlier test left; the fixed
        // seed makes the random picks repeatable.
        VariantPicker::ResetCursors();
        Random::InitState(1234);
    }

    // A picker whose awake ran with these tables.
    Ref<VariantPicker> Make(std::vector<VariantTable> groups, std::vector<KindAlias> aliases = {}) {
        Ref<GameObject> go = GameObject::Create("Picker");
        // Inactive while the component is added, so its awake waits for SetActive(true) below and
        // finds the groups and aliases filled in.
        go->SetActive(false);
        Ref<VariantPicker> p = go->AddComponent<VariantPicker>();
        p->groups = std::move(groups);
        p->kindAliases = std::move(aliases);
        go->SetActive(true);
        return p;
    }

    std::optional<int> Pick(VariantPicker& p, int kind, int beat, float* pitchOut = nullptr,
                            int group = kChar) {
        float pitch = -1.0f;
        std::optional<int> id = p.Pick(group, StepInfo(static_cast<MoveKind>(kind), beat), pitch, 0);
        // Written even when the pick is silent, so the caller's starting value does not survive
        // the call.
        if (pitchOut) *pitchOut = pitch;
        return id;
    }
};

TEST_F(VariantPickerTest, KindsWithoutSoundAreSilentUnlessAliased) {
    auto p = Make({Table(kChar, {Row(1, {10}), Row(3, {30})})}, {{0, 1}, {8, 3}});
    const struct {
        int kind;
        std::optional<int> id;
    } cases[] = {{0, 10}, {8, 30}, {6, std::nullopt}, {7, std::nullopt}, {-1, std::nullopt}, {1, 10}};
    for (const auto& c : cases) {
        float pitch = 0.0f;
        EXPECT_EQ(Pick(*p, c.kind, 1, &pitch), c.id) << "kind " << c.kind;
        EXPECT_EQ(pitch, VariantPicker::kKeepPitch) << "kind " << c.kind;
    }
}

TEST_F(VariantPickerTest, TheCharacterSoundIs69AtTheFirstSequencePitch) {
    auto p = Make({Table(kChar, {Row(1, {10, 11}, {1.5f, 0.8f})}), Table(2, {Row(3, {30})})});
    float pitch = 0.0f;
    EXPECT_EQ(Pick(*p, 5, 0, &pitch), 69);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_EQ(Pick(*p, 5, 0, &pitch, 2), 69);
    EXPECT_FLOAT_EQ(pitch, 1.0f) << "no sequence pitches";
    auto none = Make({});
    EXPECT_EQ(Pick(*none, 5, 0, &pitch), 69);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
}

TEST_F(VariantPickerTest, TheSequenceRestartsBeforeItsLastIdAndTakesItsPitches) {
    auto p = Make({Table(kChar, {Row(1, {10, 11, 12}, {1.1f, 1.2f, 1.3f})})});
    std::vector<int> ids;
    std::vector<float> pitches;
    for (int beat = 1; beat <= 5; ++beat) {
        float pitch = 0.0f;
        ids.push_back(Pick(*p, 1, beat, &pitch).value_or(-1));
        pitches.push_back(pitch);
    }
    // The position wraps one short of the three entries, going 0, 1, 0, 1, 0, so 12 and its pitch
    // 1.3 are not reached.
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 10, 11, 10}));
    EXPECT_EQ(pitches, (std::vector<float>{1.1f, 1.2f, 1.1f, 1.2f, 1.1f}));

    // More pitches than ids: the id stops on the last one until the pitches restart the sequence.
    VariantPicker::ResetCursors();
    // Without the reset q would go on from p's position. Four pitches make the cursor wrap after
    // three steps: positions 0, 1, 2, 0, 1 give 10, 11, 11, 10, 11, as position 2 is held at the
    // last id.
    auto q = Make({Table(kChar, {Row(1, {10, 11}, {1.0f, 1.1f, 1.2f, 1.3f})})});
    ids.clear();
    for (int beat = 1; beat <= 5; ++beat)
        ids.push_back(Pick(*q, 1, beat).value_or(-1));
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 11, 10, 11}));
}

TEST_F(VariantPickerTest, PhrasesContinueOnConsecutiveBeatsAndRestartAfterAGapOrARandomKind) {
    // Phrases told apart by their hundreds.
    auto p = Make({Table(kChar, {Row(2, {100, 101, 102}), Row(2, {200, 201, 202}), Row(3, {30})})});
    auto phraseOf = [](int id) { return id / 100; };
    int a = Pick(*p, 2, 10).value();
    EXPECT_EQ(a % 100, 0) << "a new phrase starts at its first element";
    EXPECT_EQ(Pick(*p, 2, 11), a + 1);
    EXPECT_EQ(Pick(*p, 2, 12), a + 2);
    EXPECT_EQ(Pick(*p, 2, 13), a + 2) << "the phrase holds its last element";

    std::set<int> started;
    for (int gap = 0; gap < 40; ++gap) {
        // Beats 20, 23, 26 and so on are never consecutive, so each pick starts a phrase afresh.
        const int beat = 20 + gap * 3;
        int id = Pick(*p, 2, beat).value();
        EXPECT_EQ(id % 100, 0);
        started.insert(phraseOf(id));
    }
    EXPECT_EQ(started, (std::set<int>{1, 2})) << "either phrase can start";

    int b = Pick(*p, 2, 500).value();
    EXPECT_EQ(Pick(*p, 2, 501), b + 1);
    EXPECT_EQ(Pick(*p, 3, 502), 30);
    // Beat 502 directly follows 501, so no new phrase is drawn: the phrase stays and only the
    // position goes back to its first element.
    EXPECT_EQ(Pick(*p, 2, 502), b) << "a random kind ends the phrase: the current one starts over";
}

TEST_F(VariantPickerTest, RandomKindsTakeThePitchAtTheirPositionOrTheFirst) {
    // The ids at positions 1 and 2 have no pitch of their own and get 0.9 from position 0; row 4
    // has no pitches at all, so it reports kKeepPitch.
    auto p = Make({Table(kChar, {Row(3, {30, 31, 32}, {0.9f}), Row(4, {40, 41})})});
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        float pitch = 0.0f;
        const int id = Pick(*p, 3, i, &pitch).value();
        seen.insert(id);
        EXPECT_FLOAT_EQ(pitch, 0.9f) << "positions past the pitch list take the first pitch";
        Pick(*p, 4, i, &pitch);
        EXPECT_EQ(pitch, VariantPicker::kKeepPitch);
    }
    EXPECT_EQ(seen, (std::set<int>{30, 31, 32}));
}

TEST_F(VariantPickerTest, ACharacterWithoutRowsUsesTheFallbackWithOneWarning) {
    // Table 0 is the fallback. Table 9 has a row of its own, so only its missing sequence is
    // borrowed, while kChar has none and takes everything from table 0.
    auto p = Make({Table(0, {Row(1, {10}), Row(3, {30})}), Table(kChar, {}), Table(9, {Row(3, {90})})});
    EXPECT_EQ(Pick(*p, 3, 1), 30);
    EXPECT_EQ(Pick(*p, 3, 2), 30);
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "character 7"));
    // A table without sequence ids borrows the fallback's.
    EXPECT_EQ(Pick(*p, 1, 3, nullptr, 9), 10);
    // Lists the table's own ids only: the borrowed 10 is left out although a pick can return it.
    EXPECT_EQ(p->GetGroupIds(9), (std::vector<int>{90}));
    EXPECT_EQ(p->GetGroupIds(kChar), (std::vector<int>{10, 30}));
}

TEST_F(VariantPickerTest, EmptyListsAndMissingTablesAreSilent) {
    auto p = Make({Table(kChar, {Row(1, {}), Row(3, {}), Row(4, {}, {1.2f})})});
    for (int kind : {1, 2, 3, 4}) {
        float pitch = 0.0f;
        EXPECT_EQ(Pick(*p, kind, kind * 5, &pitch), std::nullopt) << "kind " << kind;
    }
    auto none = Make({});
    for (int kind : {1, 2, 3, 4})
        EXPECT_EQ(Pick(*none, kind, 100 + kind * 5), std::nullopt) << "kind " << kind;
}

TEST_F(VariantPickerTest, APhraseIndexLeftByALongerTableIsCheckedAgainstTheCurrentOne) {
    std::vector<VariantRow> many;
    for (int i = 1; i <= 6; ++i)
        many.push_back(Row(2, {i * 100, i * 100 + 1}));
    auto p = Make({Table(1, many), Table(2, {Row(2, {900, 901})})});
    // Walk the first character into a high phrase index, then step the second on the next beat.
    int beat = 0;
    // Picks five beats apart start new phrases until the index is 1 or more. Table 2 has a single
    // phrase, at index 0, so carrying that index over to the next beat would read past its end;
    // the pick has to start at 900 instead.
    while (VariantPicker::cursors.phraseIndex < 1) {
        beat += 5;
        Pick(*p, 2, beat, nullptr, 1);
    }
    EXPECT_EQ(Pick(*p, 2, beat + 1, nullptr, 2), 900);
    EXPECT_EQ(Pick(*p, 2, beat + 2, nullptr, 2), 901);
}

TEST_F(VariantPickerTest, AliasLoopsEndSilentlyAndDuplicatesKeepTheFirst) {
    // Kind 0 leads to 6, then 7, then back to 0, so following the aliases without noticing the
    // loop would not end. Kind 8 keeps its first target, 3, and gives 30 rather than 10.
    auto p = Make({Table(kChar, {Row(1, {10}), Row(3, {30})})}, {{0, 6}, {6, 7}, {7, 0}, {8, 3}, {8, 1}});
    EXPECT_TRUE(log_->Contains(LogType::Warning, "kind 8 is aliased more than once"));
    EXPECT_EQ(p->aliasMap().at(8), 3);
    EXPECT_EQ(Pick(*p, 8, 1), 30);
    float pitch = 0.0f;
    EXPECT_EQ(Pick(*p, 0, 2, &pitch), std::nullopt);
    EXPECT_EQ(pitch, VariantPicker::kKeepPitch);
    EXPECT_EQ(Pick(*p, 7, 3), std::nullopt);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "form a loop"));
}

TEST_F(VariantPickerTest, TheShippedTablesSoundEveryMoveKind) {
    auto p = Make({});
    p->UseDefaultTables();
    // Beat 1 + 3 * kind puts different kinds at least three beats apart, so no pick continues a
    // phrase begun by the one before.
    for (MoveKind kind : {MoveKind::Hop, MoveKind::Jump, MoveKind::Climb, MoveKind::ToLauncher,
                          MoveKind::Launch, MoveKind::Slide, MoveKind::JumpDown, MoveKind::HopDown})
        EXPECT_TRUE(Pick(*p, ToInt(kind), 1 + 3 * ToInt(kind), nullptr, 0).has_value()) << ToInt(kind);
    EXPECT_EQ(log_->Count(LogType::Warning), 0u);
}

}  // namespace
}  // namespace quorvel
