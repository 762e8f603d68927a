// The tracks as the build wrote them into its generated assets: each the length of its form at the tempo
// the game plays it, with the bank's music sections on its choruses, every beat of the play music heard,
// and parts that sound different: the chorus fuller than the verse, the break quieter, no verse or chorus
// a copy of an earlier one.
#include "tools/audiogen/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace quorvel::audiogen {
namespace {

namespace fs = std::filesystem;

struct BankTrack {
    std::string name;  // the clip's base name
    std::vector<Span> sections;
};

std::vector<BankTrack> BankTracks() {
    std::ifstream in(fs::path(QUORVEL_SOURCE_DIR) / "assets/audio/sound_bank.json");
    const nlohmann::json bank = nlohmann::json::parse(in, nullptr, false);
    std::vector<BankTrack> tracks;
    if (bank.is_discarded()) return tracks;
    for (const nlohmann::json& entry : bank.value("trackEntries", nlohmann::json::array())) {
        BankTrack t{fs::path(entry.value("clip", "")).filename().string(), {}};
        for (const nlohmann::json& s : entry.value("musicSections", nlohmann::json::array()))
            t.sections.push_back({s.value("start", 0.0), s.value("end", 0.0)});
        tracks.push_back(std::move(t));
    }
    return tracks;
}

// The tempo the game plays each track at (the menu's is the track's own).
const std::map<std::string, double> kGameTempo{{"level_music_1", 177.0},
                                               {"level_music_2", 177.0},
                                               {"level_music_3", 177.0},
                                               {"challenge_music_100", 100.0},
                                               {"challenge_music_140", 140.0}};

std::vector<float> ReadTrack(const std::string& name) {
    const fs::path file =
        fs::path(QUORVEL_TEST_BINARY_DIR) / "generated-assets/audio/music" / (name + ".wav");
    const WavReadResult read = Wav::ReadFile(file);
    EXPECT_TRUE(read.ok()) << file << ": " << read.error;
    if (!read.ok()) return {};
    EXPECT_EQ(read.clip->channels(), 1);
    EXPECT_EQ(read.clip->frequency(), kRate);
    std::vector<float> samples(static_cast<std::size_t>(read.clip->samples()));
    EXPECT_TRUE(read.clip->GetData(samples, 0));
    return samples;
}

double Rms(const std::vector<float>& s, double from, double to) {
    double sum = 0.0;
    const std::size_t a = static_cast<std::size_t>(from),
                      b = std::min(s.size(), static_cast<std::size_t>(to));
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// How far two stretches of equal length are apart, against the first one's level: 0 for a copy.
double Difference(const std::vector<float>& s, double a, double b, double length) {
    double diff = 0.0, level = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
        const double x = s[static_cast<std::size_t>(a) + i], y = s[static_cast<std::size_t>(b) + i];
        diff += (x - y) * (x - y);
        level += x * x;
    }
    return level > 0.0 ? std::sqrt(diff / level) : 0.0;
}

TEST(Music, EveryBankTrackHasAStyleAtTheGameTempoWithItsChorusesAsMusicSections) {
    const std::vector<BankTrack> tracks = BankTracks();
    ASSERT_GE(tracks.size(), 6u);
    for (const BankTrack& t : tracks) {
        SCOPED_TRACE(t.name);
        const TrackStyle* style = FindTrackStyle(t.name);
        ASSERT_NE(style, nullptr);
        const auto tempo = kGameTempo.find(t.name);
        if (tempo == kGameTempo.end()) continue;  // the menu: no beat clock, no dance
        EXPECT_EQ(style->bpm, tempo->second);
        const std::vector<Span> choruses = ChorusSpans(*style);
        ASSERT_EQ(t.sections.size(), choruses.size());
        for (std::size_t i = 0; i < choruses.size(); ++i) {
            EXPECT_NEAR(t.sections[i].start, choruses[i].start, 0.01);
            EXPECT_NEAR(t.sections[i].end, choruses[i].end, 0.01);
        }
    }
}

TEST(Music, EachTrackIsItsFormLongAndItsPartsSoundDifferent) {
    for (const BankTrack& t : BankTracks()) {
        SCOPED_TRACE(t.name);
        const TrackStyle* style = FindTrackStyle(t.name);
        ASSERT_NE(style, nullptr);
        const std::vector<float> samples = ReadTrack(t.name);
        const double samplesPerBeat = 60.0 / style->bpm * kRate;
        ASSERT_EQ(samples.size(),
                  static_cast<std::size_t>(std::llround(FormBeats(style->form) * samplesPerBeat)));

        std::map<PartKind, std::vector<double>> levels;
        std::map<PartKind, std::vector<double>> starts;
        for (const SectionSpan& s : Sections(*style)) {
            levels[s.kind].push_back(Rms(samples, s.startBeat * samplesPerBeat, s.endBeat * samplesPerBeat));
            starts[s.kind].push_back(s.startBeat * samplesPerBeat);
        }
        auto mean = [](const std::vector<double>& v) {
            double sum = 0.0;
            for (double x : v)
                sum += x;
            return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
        };
        EXPECT_GT(mean(levels[PartKind::Chorus]), 1.05 * mean(levels[PartKind::Verse]));
        EXPECT_LT(mean(levels[PartKind::Break]), 0.95 * mean(levels[PartKind::Verse]));
        // The same drums under another tune, bass line and harmony: far from a copy.
        for (PartKind kind : {PartKind::Verse, PartKind::Chorus}) {
            const std::vector<double>& at = starts[kind];
            for (std::size_t i = 1; i < at.size(); ++i)
                EXPECT_GT(Difference(samples, at[0], at[i], 16 * samplesPerBeat), 0.1)
                    << "part kind " << static_cast<int>(kind) << ", occurrence " << i;
        }
    }
}

// The player taps on the beat: in every part, breaks and fills too, each beat is a loud onset over the
// moment before it.
TEST(Music, EveryBeatOfThePlayMusicIsHeard) {
    for (const auto& [name, bpm] : kGameTempo) {
        SCOPED_TRACE(name);
        const std::vector<float> samples = ReadTrack(name);
        const double samplesPerBeat = 60.0 / bpm * kRate;
        const int beats =
            static_cast<int>(std::llround(static_cast<double>(samples.size()) / samplesPerBeat));
        ASSERT_GT(beats, 64);
        constexpr double kWindow = 480;  // 10 ms
        for (int beat = 1; beat < beats; ++beat) {
            const double at = std::round(beat * samplesPerBeat);
            const double after = Rms(samples, at, at + kWindow), before = Rms(samples, at - kWindow, at);
            EXPECT_GT(after * after, 2.5 * before * before) << "beat " << beat;
        }
    }
}

}  // namespace
}  // namespace quorvel::audiogen
