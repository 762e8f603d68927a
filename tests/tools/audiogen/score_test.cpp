// The composer, on every style the sound bank's tracks use: forms of whole eight-beat segments with an
// intro, verses, choruses and a break; melodies that develop (no verse or chorus repeats an earlier one
// note for note, over more than an octave); a fill at the end of every part; the last chorus lifted.
#include "tools/audiogen/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/audiogen/music.h"

namespace quorvel::audiogen {
namespace {

// The resource base names of the bank's tracks ("level_music_1").
std::vector<std::string> BankTracks() {
    std::ifstream in(std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets/audio/sound_bank.json");
    const nlohmann::json bank = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (bank.is_discarded()) return names;
    for (const nlohmann::json& entry : bank.value("trackEntries", nlohmann::json::array()))
        names.push_back(std::filesystem::path(entry.value("clip", "")).filename().string());
    return names;
}

// The notes of a layer inside a part, as (beat from the part's start, pitch).
std::vector<std::pair<double, int>> Within(const std::vector<Note>& notes, const SectionSpan& span) {
    std::vector<std::pair<double, int>> out;
    for (const Note& n : notes)
        if (n.beat >= span.startBeat && n.beat < span.endBeat)
            out.emplace_back(n.beat - span.startBeat, n.midi);
    return out;
}

int Fills(const Score& score, double from, double to) {
    int hits = 0;
    for (const Hit& h : score.drums)
        hits += h.beat >= from && h.beat < to &&
                (h.drum == Drum::Snare || h.drum == Drum::TomHigh || h.drum == Drum::TomLow);
    return hits;
}

TEST(Score, EveryBankTracksStyleDevelopsThroughItsForm) {
    const std::vector<std::string> tracks = BankTracks();
    ASSERT_GE(tracks.size(), 6u);
    for (const std::string& name : tracks) {
        SCOPED_TRACE(name);
        const TrackStyle* style = FindTrackStyle(name);
        ASSERT_NE(style, nullptr) << "no style: the track would get the default one";
        const Score score = Compose(*style);
        EXPECT_EQ(score.beats % 8, 0);
        EXPECT_EQ(score.beats, FormBeats(style->form));

        std::set<PartKind> kinds;
        for (const SectionSpan& s : score.sections) {
            kinds.insert(s.kind);
            EXPECT_EQ(static_cast<int>(s.endBeat - s.startBeat) % 8, 0);
        }
        for (PartKind kind : {PartKind::Intro, PartKind::Verse, PartKind::Chorus, PartKind::Break})
            EXPECT_TRUE(kinds.count(kind)) << "part kind " << static_cast<int>(kind);

        // Every verse and chorus has a tune of its own.
        for (std::size_t i = 0; i < score.sections.size(); ++i)
            for (std::size_t j = i + 1; j < score.sections.size(); ++j) {
                const SectionSpan &a = score.sections[i], &b = score.sections[j];
                if (a.kind != b.kind || (a.kind != PartKind::Verse && a.kind != PartKind::Chorus)) continue;
                EXPECT_FALSE(Within(score.lead, a).empty());
                EXPECT_NE(Within(score.lead, a), Within(score.lead, b)) << "parts " << i << " and " << j;
            }
        const auto [low, high] =
            std::minmax_element(score.lead.begin(), score.lead.end(),
                                [](const Note& x, const Note& y) { return x.midi < y.midi; });
        EXPECT_GT(high->midi - low->midi, 12) << "the melody stays inside an octave";

        // A fill closes every part: its last bar has more snare and tom hits than its first.
        for (const SectionSpan& s : score.sections)
            EXPECT_GT(Fills(score, s.endBeat - 4.0, s.endBeat), Fills(score, s.startBeat, s.startBeat + 4.0))
                << "part at beat " << s.startBeat;

        // The last chorus's bass is the first chorus's, lifted.
        const SectionSpan* first = nullptr;
        const SectionSpan* last = nullptr;
        for (const SectionSpan& s : score.sections)
            if (s.kind == PartKind::Chorus) (first ? last : first) = &s;
        if (style->finalLift != 0 && last) {
            const auto a = Within(score.bass, *first), b = Within(score.bass, *last);
            ASSERT_FALSE(a.empty());
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ((b[0].second - a[0].second + 24) % 12, style->finalLift % 12);
        }

        // The same style, the same score.
        const Score again = Compose(*style);
        EXPECT_EQ(Within(again.lead, score.sections.back()), Within(score.lead, score.sections.back()));
    }
}

// The tracks sound like different pieces: no two share key, scale and lead voice, or their first tune.
TEST(Score, NoTwoTracksShareTheirKeyVoiceOrTune) {
    const std::vector<std::string> tracks = BankTracks();
    std::set<std::tuple<int, std::vector<int>, int>> keys;
    std::set<std::vector<int>> tunes;
    for (const std::string& name : tracks) {
        const TrackStyle* style = FindTrackStyle(name);
        ASSERT_NE(style, nullptr) << name;
        EXPECT_TRUE(keys.insert({style->tonic % 12,
                                 {style->scale.begin(), style->scale.end()},
                                 static_cast<int>(style->lead)})
                        .second)
            << name;
        std::vector<int> tune;
        for (const Note& n : Compose(*style).lead)
            if (tune.size() < 16) tune.push_back(n.midi % 12);
        EXPECT_TRUE(tunes.insert(tune).second) << name;
    }
}

}  // namespace
}  // namespace quorvel::audiogen
