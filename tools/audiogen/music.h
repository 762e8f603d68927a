// The generator's music: one style per track of the sound bank, and the player that turns a style's score
// into sound (drums, bass, pad, lead, counter line, arpeggio; sidechain, echo, filter sweeps).
#pragma once

#include <string_view>
#include <vector>

#include "tools/audiogen/score.h"
#include "tools/audiogen/synth.h"

namespace quorvel::audiogen {

// The style of a track by its resource base name ("level_music_1"); null for a name it does not know.
const TrackStyle* FindTrackStyle(std::string_view name);
// What an unknown track gets.
const TrackStyle& DefaultTrackStyle();

// A stretch of a track in seconds.
struct Span {
    double start = 0.0;
    double end = 0.0;
};
// Where the choruses are: the sound bank's music sections of the track, in which the character dances.
std::vector<Span> ChorusSpans(const TrackStyle& style);

// The whole track, FormBeats × 60 / bpm × 48000 samples; it loops without a seam (tails past the end come
// round to the start).
Signal ComposeTrack(const TrackStyle& style);

}  // namespace quorvel::audiogen
