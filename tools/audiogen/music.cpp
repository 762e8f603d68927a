// The generator's tracks: one style per track of the sound bank and the loop composer.
#include "tools/audiogen/music.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace quorvel::audiogen {

namespace {

struct NamedStyle {
    std::string_view name;
    TrackStyle style;
};

TrackStyle Style(double bpm, int beats, std::initializer_list<std::initializer_list<int>> chords,
                 std::initializer_list<int> roots, int pattern) {
    TrackStyle s;
    s.bpm = bpm;
    s.beats = beats;
    int i = 0;
    for (const auto& chord : chords) {
        int j = 0;
        for (int note : chord)
            s.chords[i][j++] = note;
        ++i;
    }
    i = 0;
    for (int root : roots)
        s.bassRoots[i++] = root;
    s.bassPattern = pattern;
    return s;
}

const std::vector<NamedStyle>& Styles() {
    static const std::vector<NamedStyle> styles = [] {
        std::vector<NamedStyle> v;
        // The level tracks: 177 beats a minute, 64 bars (about 87 s), three keys.
        v.push_back(
            {"level_music_1",
             Style(177, 256, {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}, {33, 29, 36, 31}, 0)});
        v.push_back(
            {"level_music_2",
             Style(177, 256, {{52, 55, 59}, {52, 55, 60}, {50, 55, 59}, {50, 54, 57}}, {28, 36, 31, 38}, 1)});
        v.push_back(
            {"level_music_3",
             Style(177, 256, {{50, 53, 57}, {50, 53, 58}, {48, 53, 57}, {48, 52, 55}}, {38, 34, 29, 36}, 0)});
        v.push_back(
            {"challenge_music_100",
             Style(100, 128, {{48, 52, 55}, {47, 50, 55}, {48, 52, 57}, {48, 53, 57}}, {36, 31, 33, 29}, 1)});
        v.push_back(
            {"challenge_music_140",
             Style(140, 144, {{50, 55, 58}, {51, 55, 58}, {50, 53, 58}, {48, 53, 57}}, {31, 39, 34, 29}, 0)});
        TrackStyle menu =
            Style(110, 64, {{53, 57, 60}, {53, 57, 62}, {53, 58, 62}, {52, 55, 60}}, {29, 38, 34, 36}, 1);
        menu.kick = 0.6f;
        menu.clap = 0.0f;
        menu.hat = 0.12f;
        menu.pad = 0.4f;
        menu.arp = 0.12f;
        menu.arpEverywhere = true;
        v.push_back({"menu_music", menu});
        return v;
    }();
    return styles;
}

bool InSection(const std::vector<Section>& sections, double seconds) {
    for (const Section& s : sections)
        if (seconds >= s.start && seconds < s.end) return true;
    return false;
}

}  // namespace

const TrackStyle* FindTrackStyle(std::string_view name) {
    for (const NamedStyle& s : Styles())
        if (s.name == name) return &s.style;
    return nullptr;
}

const TrackStyle& DefaultTrackStyle() {
    static const TrackStyle style =
        Style(120, 128, {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}, {33, 29, 36, 31}, 0);
    return style;
}

Signal ComposeTrack(const TrackStyle& style, const std::vector<Section>& sections) {
    const double samplesPerBeat = 60.0 / style.bpm * kRate;
    const double secondsPerBeat = 60.0 / style.bpm;
    Signal out(static_cast<std::size_t>(std::llround(style.beats * samplesPerBeat)));
    auto at = [&](double beat) { return std::llround(beat * samplesPerBeat); };

    const Signal kick = Kick(1.0f);
    const Signal hat = Hat(0x4A7, false);
    const Signal openHat = Hat(0x0BE, true);
    const Signal clap = Clap(0xC1A9);
    for (int beat = 0; beat < style.beats; ++beat) {
        const bool busy = InSection(sections, beat * secondsPerBeat);
        AddAt(out, kick, at(beat), style.kick, true);
        const bool lastOfBar = beat % 4 == 3;
        AddAt(out, busy && lastOfBar ? openHat : hat, at(beat + 0.5), style.hat, true);
        if (busy) {
            AddAt(out, hat, at(beat + 0.25), style.hat * 0.45f, true);
            AddAt(out, hat, at(beat + 0.75), style.hat * 0.45f, true);
        }
        if (style.clap > 0.0f && beat % 2 == 1) AddAt(out, clap, at(beat), style.clap, true);
    }

    // Notes repeat bar after bar: each is synthesised once.
    std::map<std::pair<int, int>, Signal> notes;
    auto note = [&](int kind, int midi) -> const Signal& {
        auto [it, added] = notes.try_emplace({kind, midi});
        if (added) {
            if (kind == 0) it->second = BassNote(NoteHz(midi), 0.45 * secondsPerBeat);
            if (kind == 1) it->second = Pluck(NoteHz(midi), 0.9 * secondsPerBeat);
        }
        return it->second;
    };
    std::map<int, Signal> pads;

    const int bars = style.beats / 4;
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = style.chords[bar % 4];
        const int root = style.bassRoots[bar % 4];
        auto [pad, added] = pads.try_emplace(bar % 4);
        if (added)
            pad->second =
                PadChord({NoteHz(chord[0]), NoteHz(chord[1]), NoteHz(chord[2])}, 4 * secondsPerBeat);
        AddAt(out, pad->second, at(bar * 4.0), style.pad, true);

        for (int b = 0; b < 4; ++b) {
            const double beat = bar * 4.0 + b;
            AddAt(out, note(0, root), at(beat), style.bass, true);
            const int offBeat = style.bassPattern == 0 ? root + 12 : root + 7;
            AddAt(out, note(0, offBeat), at(beat + 0.5), style.bass * 0.8f, true);

            if (!style.arpEverywhere && !InSection(sections, beat * secondsPerBeat)) continue;
            const int steps[4] = {chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24};
            for (int s = 0; s < 4; ++s)
                AddAt(out, note(1, steps[(b + s) % 4]), at(beat + s * 0.25), style.arp, true);
        }
    }
    // The loop's mean is its offset: taking it away leaves the loop seamless.
    double sum = 0.0;
    for (float x : out)
        sum += x;
    const float mean = out.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(out.size()));
    for (float& x : out)
        x -= mean;
    Normalize(out, 0.89f);
    return out;
}

}  // namespace quorvel::audiogen
