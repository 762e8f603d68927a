// The tracks of the sound bank as styles, and the player that renders a score.
#include "tools/audiogen/music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace quorvel::audiogen {

namespace {

using P = PartKind;

// Holds the tracks' styles and turns a style into finished audio. Compose, declared elsewhere,
// makes a score whose times are in beats; ComposeTrack converts them to samples, renders the score
// layer by layer and mixes the layers into one signal that can loop. Drums go straight to the
// output, while bass, pad, melody and arpeggio gather in a second buffer that is filtered before
// it joins them. Bass and pad also need the kick positions, so the drums are handled first.
// ChorusSpans reads the same form without rendering anything.
struct NamedStyle {
    std::string_view name;
    TrackStyle style;
};

// Level music, the default: A minor, four on the floor with offbeat hats, octave saw bass, a square lead.
TrackStyle Pulse() {
    TrackStyle s;
    // Tempo and form together fix where the choruses fall in seconds, so changing either moves the
    // spans that the sound bank's music sections are compared with.
    s.bpm = 177.0;
    s.tonic = 69;
    s.scale = kMinor;
    s.form = {{P::Intro, 2},  {P::Verse, 8},  {P::Chorus, 8}, {P::Break, 4}, {P::Verse, 8},
              {P::Chorus, 8}, {P::Bridge, 8}, {P::Chorus, 8}, {P::Outro, 4}};
    s.verseChords = {0, 5, 2, 6};
    s.chorusChords = {5, 6, 0, 4};
    s.bridgeChords = {3, 5, 6, 4};
    // Each row has sixteen characters, and rows are told apart by position alone. A silent row is
    // therefore written out as dots, which keeps the rows after it in place.
    s.verseDrums = {"X...x...X...x...", "....x.......x...", "..x...x...x...x.", "................",
                    "................"};
    s.chorusDrums = {"X...x...X...x...", "....X.......X...", "x.o.x.o.x.o.x.o.", "..x...x...x...x.",
                     "................"};
    s.bridgeDrums = {"X...x...X...x...", "........X.......", "x.x.x.x.x.x.x.x.", "................",
                     "..o...o...o...o."};
    s.sparseDrums = {"x...x...x...x...", "................", "..o...o...o...o.", "................",
                     "x...x...x...x..."};
    s.backbeat = Drum::Clap;
    s.perc = Drum::Shaker;
    s.lead = LeadVoice::Square;
    s.counter = LeadVoice::Pluck;
    s.bassVoice = BassVoice::Saw;
    s.bassLine = BassLine::Octaves;
    s.pad = PadVoice::Warm;
    s.arp = ArpShape::Up;
    s.rhythm = Rhythm::Driving;
    // Styles that leave out a field, as some do with this one or with swing, keep the default from
    // TrackStyle.
    s.finalLift = 2;
    s.seed = 0x51;
    return s;
}

// "Slow waves": D dorian, a half-time shuffle with a rim on the off beats, sub bass, bell and flute.
TrackStyle Drift() {
    TrackStyle s;
    s.bpm = 177.0;
    s.tonic = 62;
    s.scale = kDorian;
    s.form = {{P::Intro, 4},  {P::Verse, 8},  {P::Chorus, 8}, {P::Verse, 8}, {P::Break, 8},
              {P::Chorus, 8}, {P::Bridge, 8}, {P::Chorus, 8}, {P::Outro, 4}};
    s.verseChords = {0, 3, 6, 3};
    s.chorusChords = {2, 3, 0, 4};
    s.bridgeChords = {6, 3, 2, 4};
    s.verseDrums = {"X...X...X...X...", "........X.......", "x.o.x.o.x.o.x.o.", "................",
                    "....x.......x..."};
    s.chorusDrums = {"X...X..oX...X...", "........X.......", "xoxoxoxoxoxoxoxo", "......x.......x.",
                     "....x.......x..."};
    s.bridgeDrums = {"X...X...X...X...", "........X.......", "x...x...x...x...", "................",
                     "....x.......x..."};
    s.sparseDrums = {"x...x...x...x...", "................", "x.o.x.o.x.o.x.o.", "................",
                     "....x.......x..."};
    s.backbeat = Drum::Snare;
    s.perc = Drum::Rim;
    // The patterns are written on the straight sixteen-step grid; the shuffle is asked for here
    // and not drawn into the rows.
    s.swing = 0.3;
    s.lead = LeadVoice::Bell;
    s.counter = LeadVoice::Flute;
    s.bassVoice = BassVoice::Sub;
    s.bassLine = BassLine::Long;
    s.pad = PadVoice::Strings;
    s.arp = ArpShape::UpDown;
    s.rhythm = Rhythm::Lyrical;
    s.seed = 0xD2;
    return s;
}

// "Up and over": G mixolydian, a breakbeat under a ride, driving square bass, saw lead, organ.
TrackStyle Summit() {
    TrackStyle s;
    s.bpm = 177.0;
    s.tonic = 67;
    s.scale = kMixolydian;
    s.form = {{P::Intro, 2}, {P::Verse, 8},  {P::Chorus, 8}, {P::Verse, 8}, {P::Chorus, 8},
              {P::Break, 4}, {P::Bridge, 8}, {P::Chorus, 8}, {P::Outro, 2}};
    s.verseChords = {0, 6, 3, 0};
    s.chorusChords = {3, 0, 6, 0};
    s.bridgeChords = {5, 3, 0, 4};
    s.verseDrums = {"X...x.x.X...x...", "....X.......X..o", "x.x.x.x.x.x.x.x.", "................",
                    "................"};
    s.chorusDrums = {"X...x.x.X.x.x...", "....X.......X.o.", "................", "..............x.",
                     "x.x.x.x.x.x.x.x."};
    s.bridgeDrums = {"X...x...X...x...", "....X.......X...", "x.x.x.x.x.x.x.x.", "................",
                     "................"};
    s.sparseDrums = {"X...x...X...x...", "................", "x.x.x.x.x.x.x.x.", "................",
                     "................"};
    s.backbeat = Drum::Snare;
    s.perc = Drum::Ride;
    s.lead = LeadVoice::Saw;
    s.counter = LeadVoice::Square;
    s.bassVoice = BassVoice::Square;
    s.bassLine = BassLine::Driving;
    s.pad = PadVoice::Organ;
    s.arp = ArpShape::Broken;
    s.rhythm = Rhythm::Syncopated;
    s.finalLift = 1;
    s.seed = 0x5E;
    return s;
}

// The slow challenges: C major at 100, a swung hip-hop beat, plucked lead over a bell, growling bass.
TrackStyle Challenge100() {
    TrackStyle s;
    s.bpm = 100.0;
    s.tonic = 72;
    s.scale = kMajor;
    s.form = {{P::Intro, 2}, {P::Verse, 8},  {P::Chorus, 8}, {P::Break, 4},
              {P::Verse, 8}, {P::Chorus, 8}, {P::Outro, 2}};
    s.verseChords = {0, 5, 3, 4};
    s.chorusChords = {3, 4, 2, 5};
    s.bridgeChords = {1, 4, 0, 0};
    s.verseDrums = {"X...x...X...x.o.", "....X.......X...", "x.x.x.x.x.x.x.x.", "................",
                    "................"};
    s.chorusDrums = {"X...x.o.X...x.o.", "....X.......X...", "xxx.xxx.xxx.xxx.", "..............x.",
                     "................"};
    // Must come after verseDrums is set, since it takes the pattern as it stands here. The form
    // has no bridge, so these rows and the bridge chords matter only if one is added.
    s.bridgeDrums = s.verseDrums;
    s.sparseDrums = {"X...x...X...x...", "................", "x.x.x.x.x.x.x.x.", "................",
                     "................"};
    s.backbeat = Drum::Snare;
    s.perc = Drum::Rim;
    s.swing = 0.4;
    s.lead = LeadVoice::Pluck;
    s.counter = LeadVoice::Bell;
    s.bassVoice = BassVoice::Fm;
    s.bassLine = BassLine::Syncopated;
    s.pad = PadVoice::Warm;
    s.arp = ArpShape::Broken;
    s.rhythm = Rhythm::Syncopated;
    s.seed = 0x64;
    return s;
}

// The middle challenges: F harmonic minor at 140, sixteenth hats, a driving two-operator bass.
TrackStyle Challenge140() {
    TrackStyle s;
    s.bpm = 140.0;
    s.tonic = 65;
    s.scale = kHarmonicMinor;
    s.form = {{P::Intro, 2},  {P::Verse, 8},  {P::Chorus, 8}, {P::Break, 4}, {P::Verse, 8},
              {P::Chorus, 8}, {P::Bridge, 8}, {P::Chorus, 8}, {P::Outro, 2}};
    s.verseChords = {0, 5, 3, 4};
    s.chorusChords = {5, 3, 0, 4};
    s.bridgeChords = {3, 4, 0, 5};
    s.verseDrums = {"X...X...X...X...", "....x.......x...", "xoxoxoxoxoxoxoxo", "................",
                    "................"};
    s.chorusDrums = {"X...X...X...X...", "....X.......X...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.",
                     "................"};
    s.bridgeDrums = {"X...X...X...X...", "........X.......", "x.x.x.x.x.x.x.x.", "................",
                     "................"};
    s.sparseDrums = {"x...x...x...x...", "................", "..x...x...x...x.", "................",
                     "x...x...x...x..."};
    s.backbeat = Drum::Clap;
    s.perc = Drum::Shaker;
    s.lead = LeadVoice::Saw;
    s.counter = LeadVoice::Square;
    s.bassVoice = BassVoice::Fm;
    s.bassLine = BassLine::Driving;
    s.pad = PadVoice::Strings;
    s.arp = ArpShape::Up;
    s.rhythm = Rhythm::Driving;
    s.finalLift = 1;
    s.seed = 0x8C;
    return s;
}

// The menu: E flat lydian at 92, soft and swung, flute over strings and sub bass.
TrackStyle Menu() {
    TrackStyle s;
    s.bpm = 92.0;
    s.tonic = 63;
    s.scale = kLydian;
    s.form = {{P::Intro, 4}, {P::Verse, 8},  {P::Chorus, 8}, {P::Break, 4},
              {P::Verse, 8}, {P::Chorus, 8}, {P::Outro, 4}};
    s.verseChords = {0, 1, 5, 4};
    s.chorusChords = {5, 1, 4, 0};
    s.bridgeChords = {2, 5, 1, 4};
    s.verseDrums = {"X.......x.......", "....x.......x...", "..o...o...o...o.", "................",
                    "x.x.x.x.x.x.x.x."};
    s.chorusDrums = {"X.......x.x.....", "....x.......x...", "..x...x...x...x.", "..............x.",
                     "x.x.x.x.x.x.x.x."};
    // Has to follow verseDrums, whose pattern it takes over; this form has no bridge either.
    s.bridgeDrums = s.verseDrums;
    s.sparseDrums = {"x...............", "................", "..o...o...o...o.", "................",
                     "x.o.x.o.x.o.x.o."};
    s.backbeat = Drum::Rim;
    s.perc = Drum::Shaker;
    s.swing = 0.25;
    s.lead = LeadVoice::Flute;
    s.counter = LeadVoice::Bell;
    s.bassVoice = BassVoice::Sub;
    s.bassLine = BassLine::Long;
    s.pad = PadVoice::Strings;
    s.arp = ArpShape::UpDown;
    s.rhythm = Rhythm::Lyrical;
    s.seed = 0x3E;
    return s;
}

const std::vector<NamedStyle>& Styles() {
    // Built once and never changed, so pointers and references to its styles stay good for the
    // whole run, also in the worker threads. The first entry doubles as the default, so a new
    // style belongs further down.
    static const std::vector<NamedStyle> styles{
        {"level_music_1", Pulse()},
        {"level_music_2", Drift()},
        {"level_music_3", Summit()},
        {"challenge_music_100", Challenge100()},
        {"challenge_music_140", Challenge140()},
        {"menu_music", Menu()},
    };
    return styles;
}

// --- the player ----------------------------------------------------------------------------------------

Signal LeadTone(LeadVoice voice, double hz, double seconds) {
    // A value that no case handles falls through to an empty signal, which leaves the note silent.
    switch (voice) {
        case LeadVoice::Square:
            return SquareLead(hz, seconds);
        case LeadVoice::Saw:
            return SawLead(hz, seconds);
        case LeadVoice::Bell:
            // The note's length is only a lower bound here: at 177 beats a minute half a beat
            // lasts about 0.17 seconds, yet the bell still gets 0.6 and sounds on under the notes
            // after it.
            return FmBell(hz, std::max(seconds, 0.6));  // a bell rings on
        case LeadVoice::Flute:
            return Flute(hz, seconds);
        case LeadVoice::Pluck:
            // Short plucks are held to at least 0.3 seconds for the same reason.
            return Pluck(hz, std::max(seconds, 0.3));
    }
    return {};
}

Signal BassTone(BassVoice voice, double hz, double seconds) {
    switch (voice) {
        case BassVoice::Saw:
            return BassNote(hz, seconds);
        case BassVoice::Sub:
            return SubBass(hz, seconds);
        case BassVoice::Fm:
            return FmBass(hz, seconds);
        case BassVoice::Square:
            return SquareBass(hz, seconds);
    }
    return {};
}

Signal PadTone(PadVoice voice, double hz, double seconds) {
    // The length passed in is longer than the chord itself, because PlayHeld asks for spare time
    // and does its own fading.
    switch (voice) {
        case PadVoice::Warm:
            return WarmPad(hz, seconds);
        case PadVoice::Strings:
            return StringPad(hz, seconds);
        case PadVoice::Organ:
            return OrganPad(hz, seconds);
    }
    return {};
}

Signal DrumSound(Drum drum) {
    // The noise-based drums get a fixed seed, and the two toms differ only in pitch. ComposeTrack
    // asks for each drum once per track and reuses the result, so every hit of a drum is the same
    // sound at a different level.
    switch (drum) {
        case Drum::Kick:
            return Kick(1.0f);
        case Drum::Snare:
            return Snare(0x5A4E);
        case Drum::Clap:
            return Clap(0xC1A9);
        case Drum::Rim:
            return Rim();
        case Drum::ClosedHat:
            return Hat(0x4A7, false);
        case Drum::OpenHat:
            return Hat(0x0BE, true);
        case Drum::Shaker:
            return Shaker(0x5A7);
        case Drum::Ride:
            return Ride(0x41D);
        case Drum::Crash:
            return Crash(0xC4A5);
        case Drum::TomHigh:
            return Tom(180.0);
        case Drum::TomLow:
            return Tom(110.0);
    }
    return {};
}

float DrumGain(Drum drum) {
    // These set the balance of the kit and are multiplied by each hit's velocity. The kick may
    // exceed 1 because the whole mix is levelled at the end.
    switch (drum) {
        case Drum::Kick:
            return 1.2f;
        case Drum::Snare:
            return 0.65f;
        case Drum::Clap:
            return 0.45f;
        case Drum::Rim:
            return 0.3f;
        case Drum::ClosedHat:
            return 0.22f;
        case Drum::OpenHat:
            return 0.2f;
        case Drum::Shaker:
            return 0.2f;
        case Drum::Ride:
            return 0.22f;
        case Drum::Crash:
            return 0.2f;
        case Drum::TomHigh:
        case Drum::TomLow:
            return 0.55f;
    }
    return 0.0f;
}

// Renders the notes of one layer, each distinct (pitch, length) once.
template <class Make>
void Play(Signal& out, const std::vector<Note>& notes, double samplesPerBeat, float gain, Make make) {
    // The key uses the length in samples, so beats that round to the same count share one
    // rendering. Velocity is left out of the key, as it is applied when the note is mixed in.
    std::map<std::pair<int, long long>, Signal> cache;
    for (const Note& n : notes) {
        const long long length = std::llround(n.beats * samplesPerBeat);
        // try_emplace adds an empty signal for a new key and says so, which is the only time the
        // sound has to be made.
        auto [it, added] = cache.try_emplace({n.midi, length});
        if (added) it->second = make(NoteHz(n.midi), static_cast<double>(length) / kRate);
        // The start is rounded from the note's own beat rather than added up from earlier notes,
        // so rounding errors do not pile up along the track.
        AddAt(out, it->second, std::llround(n.beat * samplesPerBeat), gain * n.velocity, true);
    }
}

// Renders held notes (the pad): one long tone per pitch, of which each note takes the start it needs and
// lets it fade out over `release` seconds into the next chord.
template <class Make>
void PlayHeld(Signal& out, const std::vector<Note>& notes, double samplesPerBeat, float gain, double release,
              Make make) {
    const long long fade = std::llround(release * kRate);
    std::map<int, long long> longest;
    // The first pass finds the longest stretch each pitch needs, release included; a pitch not
    // seen before starts from zero. Rendering waits until this is known, so one tone can serve
    // every note of its pitch.
    for (const Note& n : notes)
        longest[n.midi] = std::max(longest[n.midi], std::llround(n.beats * samplesPerBeat) + fade);
    std::map<int, Signal> tones;
    for (const auto& [midi, samples] : longest)
        // Longer than any note needs: the tone's own ending is never heard.
        tones[midi] = make(NoteHz(midi), 1.3 * static_cast<double>(samples) / kRate);
    // Used as the divisor when wrapping, so the output must have samples whenever there are notes.
    const long long n = static_cast<long long>(out.size());
    for (const Note& note : notes) {
        const Signal& tone = tones[note.midi];
        const long long held = std::llround(note.beats * samplesPerBeat);
        const long long start = std::llround(note.beat * samplesPerBeat);
        const float g = gain * note.velocity;
        // Full level up to `held`, then a straight fall over `fade` samples: at 48 kHz a release
        // of 0.25 is 12000 samples, going from 1 down to 1/12000. With no release the loop ends at
        // `held`, before the division by `fade` could happen.
        for (long long i = 0; i < held + fade && i < static_cast<long long>(tone.size()); ++i) {
            const float ramp =
                i < held ? 1.0f : static_cast<float>(held + fade - i) / static_cast<float>(fade);
            // The remainder carries a tail past the end back to the start, so the last chord fades
            // into the first when the track loops.
            out[static_cast<std::size_t>((start + i) % n)] += tone[static_cast<std::size_t>(i)] * g * ramp;
        }
    }
}

// The low-pass over the music in a part: the intro and the break open from dark to bright.
double CutoffAt(const std::vector<SectionSpan>& sections, double beat) {
    constexpr double kOpen = 18000.0;
    for (const SectionSpan& s : sections) {
        // A section owns its start beat but not its end beat, so a beat on the border belongs to
        // the section that begins there.
        if (beat < s.startBeat || beat >= s.endBeat) continue;
        if (s.kind != PartKind::Intro && s.kind != PartKind::Break) return kOpen;
        const double from = s.kind == PartKind::Intro ? 600.0 : 900.0;
        const double p = (beat - s.startBeat) / (s.endBeat - s.startBeat);
        // Moves by ratio rather than by equal steps, and squaring p holds the dark sound longer.
        // Halfway through the intro the cutoff is 600 * 30^0.25, about 1404 Hz; at the end it
        // reaches the open value, so the next section follows without a jump.
        return from * std::pow(kOpen / from, p * p);
    }
    return kOpen;
}

// The pad and bass give way to each kick: the pulse breathes.
void Duck(Signal& s, const std::vector<long long>& kicks, float depth) {
    // The factor per sample that brings the dip down to 1/e of its depth in 0.09 seconds: a dip of
    // 0.5 is about 0.18 by then.
    const double fall = std::exp(-1.0 / (0.09 * kRate));
    std::size_t k = 0;
    // Before the first kick the loop's last one is still fading.
    const long long last = kicks.empty() ? 0 : kicks.back() - static_cast<long long>(s.size());
    // `last` is the final kick's place one loop earlier, so it is negative, and -last is the
    // number of samples since that kick. In a loop of 48000 samples with its last kick at 43680,
    // 4320 samples have passed and a depth of 0.5 starts at about 0.18.
    double duck = kicks.empty() ? 0.0 : depth * std::pow(fall, static_cast<double>(-last));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Walks the kicks once alongside the samples, which works only if they are sorted. The dip
        // is set to `depth` and not added to, so close or doubled kicks cannot push the gain below
        // 1 - depth.
        while (k < kicks.size() && kicks[k] <= static_cast<long long>(i)) {
            duck = depth;
            ++k;
        }
        s[i] *= static_cast<float>(1.0 - duck);
        duck *= fall;
    }
}

}  // namespace

const TrackStyle* FindTrackStyle(std::string_view name) {
    // The name must match exactly; null means that there is no such style, and the caller chooses
    // what to use instead.
    for (const NamedStyle& s : Styles())
        if (s.name == name) return &s.style;
    return nullptr;
}

const TrackStyle& DefaultTrackStyle() {
    return Styles().front().style;
}

std::vector<Span> ChorusSpans(const TrackStyle& style) {
    std::vector<Span> spans;
    // At 100 beats a minute a beat lasts 0.6 seconds, so a chorus starting on beat 40 begins at 24
    // seconds. Choruses that follow one another stay separate spans.
    const double secondsPerBeat = 60.0 / style.bpm;
    for (const SectionSpan& s : Sections(style))
        if (s.kind == PartKind::Chorus)
            spans.push_back({s.startBeat * secondsPerBeat, s.endBeat * secondsPerBeat});
    return spans;
}

Signal ComposeTrack(const TrackStyle& style) {
    const Score score = Compose(style);
    // Kept as a fraction, since a beat is seldom a whole number of samples: at 177 beats a minute
    // and 48 kHz it is about 16271.19. Rounding happens only where a position or length is needed.
    const double samplesPerBeat = 60.0 / style.bpm * kRate;
    const std::size_t length = static_cast<std::size_t>(std::llround(score.beats * samplesPerBeat));
    const double secondsPerBeat = 60.0 / style.bpm;

    // The drums first, straight into the output.
    Signal out(length);
    // Each drum is rendered at its first hit and reused for the rest of the track.
    std::map<Drum, Signal> kit;
    std::vector<long long> kicks;
    for (const Hit& h : score.drums) {
        auto [it, added] = kit.try_emplace(h.drum);
        if (added) it->second = DrumSound(h.drum);
        const long long at = std::llround(h.beat * samplesPerBeat);
        AddAt(out, it->second, at, DrumGain(h.drum) * h.velocity, true);
        if (h.drum == Drum::Kick) kicks.push_back(at);
    }
    // Duck relies on ascending positions, and this keeps it independent of the order of the
    // score's hits.
    std::sort(kicks.begin(), kicks.end());

    // One layer at a time into the music, so that only a few track-long buffers live at once.
    Signal music(length);
    // Expects a layer of the full track length, which is why each one below is created with
    // `length`. The braces around each layer free its buffer before the next is allocated.
    auto mix = [&](const Signal& layer) {
        for (std::size_t i = 0; i < length; ++i)
            music[i] += layer[i];
    };
    {
        Signal bass(length);
        Play(bass, score.bass, samplesPerBeat, 0.5f,
             [&](double hz, double seconds) { return BassTone(style.bassVoice, hz, seconds); });
        // Ducked before it is mixed in, so only this layer gives way and the melody and arpeggio
        // keep their level.
        Duck(bass, kicks, 0.5f);
        mix(bass);
    }
    {
        Signal pad(length);
        PlayHeld(pad, score.pad, samplesPerBeat, 0.16f, 0.25,
                 [&](double hz, double seconds) { return PadTone(style.pad, hz, seconds); });
        Duck(pad, kicks, 0.5f);
        mix(pad);
    }
    {
        // A dotted-eighth echo on the melody and its counter line.
        Signal lead(length);
        // Sounding for 95 percent of its length leaves a small gap before the next note, except
        // for voices that have a minimum length of their own.
        Play(lead, score.lead, samplesPerBeat, 0.26f,
             [&](double hz, double seconds) { return LeadTone(style.lead, hz, seconds * 0.95); });
        Play(lead, score.counter, samplesPerBeat, 0.2f,
             [&](double hz, double seconds) { return LeadTone(style.counter, hz, seconds * 0.9); });
        // Runs once both lines are in the buffer, so they share one echo. At 100 beats a minute
        // the delay is 0.45 seconds, or 21600 samples at 48 kHz.
        Echo(lead, std::llround(0.75 * samplesPerBeat), 0.45f, 0.35f, 4, true);
        mix(lead);
    }
    {
        // A quarter-note echo on the arpeggio.
        Signal arp(length);
        Play(arp, score.arp, samplesPerBeat, 0.12f,
             [&](double hz, double seconds) { return Pluck(hz, seconds); });
        Echo(arp, std::llround(samplesPerBeat), 0.4f, 0.3f, 3, true);
        mix(arp);
    }
    SweepFilter sweep;
    for (std::size_t i = 0; i < length; ++i) {
        // The cutoff is worked out afresh every 64 samples, about 1.3 ms at 48 kHz, which spares a
        // power calculation per sample. The filter itself has to see every sample in order, as one
        // object carries through the whole track.
        if (i % 64 == 0) sweep.SetCutoff(CutoffAt(score.sections, static_cast<double>(i) / samplesPerBeat));
        music[i] = sweep.LowPass(music[i]);
    }
    for (const RiserSpan& r : score.risers)
        AddAt(music, Riser(0x7153, r.beats * secondsPerBeat), std::llround(r.beat * samplesPerBeat), 0.08f,
              true);

    // The drums join only here, past the ducking and the sweep, so neither touches them.
    for (std::size_t i = 0; i < length; ++i)
        out[i] += music[i];
    // The loop's mean is its offset: taking it away leaves the loop seamless.
    double sum = 0.0;
    for (float x : out)
        sum += x;
    // The test for an empty output avoids dividing by zero for a score of no length.
    const float mean = out.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(out.size()));
    for (float& x : out)
        x -= mean;
    // The order matters: the clipper's 0.8 is meant against a peak of 1, so the mix is brought
    // there first. Clipping changes the peak, so a second pass sets the final level of 0.89.
    Normalize(out, 1.0f);
    SoftClip(out, 0.8f);
    Normalize(out, 0.89f);
    return out;
}

}  // namespace quorvel::audiogen
