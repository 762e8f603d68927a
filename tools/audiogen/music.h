// The generator's music: a loop of whole bars with a kick on every beat, a hat between the beats, claps on
// the back beats, a bass line and a pad over a four-chord progression, and an arpeggio in the sections.
#pragma once

#include <string_view>
#include <vector>

#include "tools/audiogen/synth.h"

namespace quorvel::audiogen {

// A stretch of the track in seconds (the sound bank's music sections): it gets the busier parts.
struct Section {
    double start = 0.0;
    double end = 0.0;
};

struct TrackStyle {
    double bpm = 120.0;
    int beats = 128;        // a whole number of bars of four
    int chords[4][3] = {};  // MIDI triads, one bar each, cycling
    int bassRoots[4] = {};  // MIDI bass notes of the four bars
    int bassPattern = 0;    // 0: root then octave on the off-beat; 1: root then fifth
    float kick = 1.0f;
    float clap = 0.35f;
    float hat = 0.22f;
    float bass = 0.45f;
    float pad = 0.3f;
    float arp = 0.16f;
    bool arpEverywhere = false;  // else only inside the sections
};

// The style of a track by its resource base name ("level_music_1"); null for a name it does not know.
const TrackStyle* FindTrackStyle(std::string_view name);
// What an unknown track gets.
const TrackStyle& DefaultTrackStyle();

// The whole loop: round(beats × 60 / bpm × 48000) samples; tails past the end come round to the start.
Signal ComposeTrack(const TrackStyle& style, const std::vector<Section>& sections);

}  // namespace quorvel::audiogen
