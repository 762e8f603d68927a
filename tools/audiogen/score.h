// The generator's compositions as notes, before any sound: a track's form of sections, its chords, a
// melody grown from two motifs through the sections, a counter line, bass, arpeggio, drums, and the fills
// at the ends of sections. music.cpp plays a score on the instruments of synth.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::audiogen {

enum class PartKind { Intro, Verse, Chorus, Break, Bridge, Outro };

struct FormPart {
    PartKind kind;
    int bars;  // of four beats; even, so that every part is whole eight-beat segments
};

// Seven semitone steps from the tonic.
using Scale = std::array<int, 7>;
inline constexpr Scale kMajor{0, 2, 4, 5, 7, 9, 11};
inline constexpr Scale kMinor{0, 2, 3, 5, 7, 8, 10};
inline constexpr Scale kDorian{0, 2, 3, 5, 7, 9, 10};
inline constexpr Scale kMixolydian{0, 2, 4, 5, 7, 9, 10};
inline constexpr Scale kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};
inline constexpr Scale kLydian{0, 2, 4, 6, 7, 9, 11};

enum class Drum { Kick, Snare, Clap, Rim, ClosedHat, OpenHat, Shaker, Ride, Crash, TomHigh, TomLow };

// One bar of a drum part, a character per sixteenth: 'X' accent, 'x' normal, 'o' ghost, '.' rest.
struct DrumBar {
    std::string_view kick = "................";
    std::string_view snare = "................";
    std::string_view hat = "................";
    std::string_view openHat = "................";
    std::string_view perc = "................";  // the style's percussion drum
};

enum class LeadVoice { Square, Saw, Bell, Flute, Pluck };
enum class BassVoice { Saw, Sub, Fm, Square };
enum class PadVoice { Warm, Strings, Organ };
enum class BassLine { Octaves, Driving, Syncopated, Long };
enum class ArpShape { Up, UpDown, Broken };
enum class Rhythm { Driving, Syncopated, Lyrical };  // the feel of the melody's motifs

struct TrackStyle {
    double bpm = 120.0;
    int tonic = 60;  // MIDI note of the key's root in the melody's register
    Scale scale = kMinor;
    std::vector<FormPart> form;
    // Chords as scale degrees from 0; verses and bridges give each two bars, choruses one bar, repeated.
    std::array<int, 4> verseChords{};
    std::array<int, 4> chorusChords{};
    std::array<int, 4> bridgeChords{};
    DrumBar verseDrums, chorusDrums, bridgeDrums, sparseDrums;
    Drum backbeat = Drum::Snare;  // what plays the snare line
    Drum perc = Drum::Shaker;
    double swing = 0.0;  // the off sixteenths, late by this share of a sixteenth
    LeadVoice lead = LeadVoice::Square;
    LeadVoice counter = LeadVoice::Pluck;
    BassVoice bassVoice = BassVoice::Saw;
    BassLine bassLine = BassLine::Octaves;
    PadVoice pad = PadVoice::Warm;
    ArpShape arp = ArpShape::Up;
    Rhythm rhythm = Rhythm::Driving;
    int finalLift = 0;  // semitones the last chorus goes up
    std::uint32_t seed = 1;
};

struct Note {
    double beat;   // start, beats from the track's start
    double beats;  // length
    int midi;
    float velocity;  // 0 to 1
};

struct Hit {
    double beat;
    Drum drum;
    float velocity;
};

// A noise sweep rising into the next section.
struct RiserSpan {
    double beat;
    double beats;
};

struct SectionSpan {
    PartKind kind;
    int occurrence;  // 0 for the first part of its kind
    double startBeat;
    double endBeat;
    int keyShift;  // semitones over the track's key
};

struct Score {
    double bpm = 120.0;
    int beats = 0;
    std::vector<SectionSpan> sections;
    std::vector<Note> lead, counter, bass, arp, pad;
    std::vector<Hit> drums;
    std::vector<RiserSpan> risers;
};

// The beats of a whole form.
int FormBeats(const std::vector<FormPart>& form);
// Where each part of the form lies.
std::vector<SectionSpan> Sections(const TrackStyle& style);
// The whole composition; the same style always gives the same score.
Score Compose(const TrackStyle& style);

}  // namespace quorvel::audiogen
