// The composer: form, chords, motifs and how they develop, bass lines, arpeggios, drums and fills.
#include "tools/audiogen/score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "tools/audiogen/synth.h"

namespace quorvel::audiogen {

namespace {

// The composer's choices, from the synthesis's own seeded noise: the same draws on every machine.
class Dice {
  public:
    // Spread over all bits: small seeds would start the noise on small numbers.
    explicit Dice(std::uint32_t seed) : noise_(seed * 2654435761u) {}
    double Next() { return std::min(0.999999, (noise_.Next() + 1.0) * 0.5); }
    bool Chance(double p) { return Next() < p; }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }

  private:
    Noise noise_;
};

// A two-bar cell of melody: onsets in beats from 0 to 8, steps in scale degrees from the cell's anchor.
struct MotifNote {
    double at;
    double len;
    int step;
};
using Motif = std::vector<MotifNote>;

constexpr double kCellBeats = 8.0;

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int Pitch(const TrackStyle& s, int degree, int shift) {
    const int octave = FloorDiv(degree, 7);
    return s.tonic + 12 * octave + s.scale[static_cast<std::size_t>(degree - 7 * octave)] + shift;
}

// The chord root (a scale degree) under a beat of a part.
int ChordAt(const TrackStyle& s, PartKind kind, double beatInPart) {
    const int bar = static_cast<int>(beatInPart / 4.0);
    switch (kind) {
        case PartKind::Chorus:
        case PartKind::Break:
            return s.chorusChords[static_cast<std::size_t>(bar % 4)];
        case PartKind::Bridge:
            return s.bridgeChords[static_cast<std::size_t>((bar / 2) % 4)];
        default:
            return s.verseChords[static_cast<std::size_t>((bar / 2) % 4)];
    }
}

// How many beats a chord lasts in a part.
double ChordBeats(PartKind kind) {
    return kind == PartKind::Chorus || kind == PartKind::Break ? 4.0 : 8.0;
}

// The chord tone nearest to a degree (root, third or fifth of the chord on `root`).
int SnapToChord(int degree, int root) {
    int best = degree;
    int bestDistance = 99;
    for (int octave = -2; octave <= 2; ++octave)
        for (int tone : {0, 2, 4}) {
            const int candidate = root + tone + 7 * octave;
            const int distance = std::abs(candidate - degree);
            if (distance < bestDistance || (distance == bestDistance && candidate < best)) {
                best = candidate;
                bestDistance = distance;
            }
        }
    return best;
}

// --- motifs and their development ----------------------------------------------------------------------

Motif MakeMotif(Dice& dice, Rhythm rhythm, bool longNotes) {
    static const std::vector<double> kDriving{0, 0.5, 1, 2, 2.5, 3, 4, 4.5, 5, 6};
    static const std::vector<double> kSyncopated{0, 0.75, 1.5, 2.5, 3, 3.5, 4.5, 5.25, 6};
    static const std::vector<double> kLyrical{0, 1.5, 2, 3, 4, 5, 5.5, 6};
    const std::vector<double>& onsets =
        rhythm == Rhythm::Driving ? kDriving : (rhythm == Rhythm::Syncopated ? kSyncopated : kLyrical);
    std::vector<double> at{onsets.front()};
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        // Merging notes into longer ones, more often for the chorus; the last note always stays.
        const bool last = i + 1 == onsets.size();
        if (!last && dice.Chance(longNotes ? 0.35 : 0.12)) continue;
        at.push_back(onsets[i]);
    }
    // The contour: mostly steps, now and then a leap that the next note steps back from, rising to the
    // middle of the cell and falling after it (or the other way round).
    Motif m;
    int step = longNotes ? 2 : 0;
    int direction = dice.Chance(0.6) ? 1 : -1;
    int lastInterval = 1;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const double next = i + 1 < at.size() ? at[i + 1] : kCellBeats;
        // A short rest before the next onset now and then keeps the line breathing.
        const double len = next - at[i] > 1.0 && dice.Chance(0.3) ? next - at[i] - 0.5 : next - at[i];
        m.push_back({at[i], i + 1 == at.size() ? std::min(len, 1.5) : len, step});
        if (i + 1 == at.size() / 2) direction = -direction;
        int interval;
        if (lastInterval >= 3) {
            interval = 1;
            direction = -direction;
        } else {
            const double r = dice.Next();
            interval = r < 0.5 ? 1 : (r < 0.78 ? 2 : (r < 0.92 ? 3 : 4));
            if (dice.Chance(0.15)) direction = -direction;
        }
        const int to = step + direction * interval;
        if (to < -2 || to > 7) direction = -direction;
        step = std::clamp(step + direction * interval, -2, 7);
        lastInterval = interval;
    }
    // The cell ends on a note of the chord.
    m.back().step = SnapToChord(m.back().step, 0);
    return m;
}

Motif Shifted(Motif m, int degrees) {
    for (MotifNote& n : m)
        n.step += degrees;
    return m;
}

// Passing notes between notes a third or more apart that leave room for one.
Motif Ornamented(const Motif& m) {
    Motif out;
    for (std::size_t i = 0; i < m.size(); ++i) {
        MotifNote n = m[i];
        if (i + 1 < m.size() && n.len >= 1.0 && std::abs(m[i + 1].step - n.step) >= 2) {
            const double half = n.len / 2.0;
            n.len = half;
            out.push_back(n);
            out.push_back({n.at + half, half, (n.step + m[i + 1].step) / 2});
            continue;
        }
        out.push_back(n);
    }
    return out;
}

// The contour upside down around the first note.
Motif Inverted(Motif m) {
    if (m.empty()) return m;
    const int pivot = m.front().step;
    for (MotifNote& n : m)
        n.step = 2 * pivot - n.step;
    return m;
}

// The cell ends on a long note of the given step on its sixth beat.
Motif Cadenced(const Motif& m, int target) {
    Motif out;
    for (MotifNote n : m) {
        if (n.at >= 5.0) break;
        n.len = std::min(n.len, 6.0 - n.at);
        out.push_back(n);
    }
    out.push_back({6.0, 2.0, target});
    return out;
}

// Every note after the first half a beat late: the same tune, pushed.
Motif Displaced(Motif m) {
    for (std::size_t i = 1; i < m.size(); ++i) {
        m[i].at += 0.5;
        m[i].len = std::max(0.5, m[i].len - (i + 1 == m.size() ? 0.5 : 0.0));
    }
    m.erase(std::remove_if(m.begin(), m.end(), [](const MotifNote& n) { return n.at >= kCellBeats; }),
            m.end());
    return m;
}

// The first bar twice, the second time a step higher.
Motif Fragment(const Motif& m) {
    Motif out;
    for (const MotifNote& n : m)
        if (n.at < 4.0) out.push_back({n.at, std::min(n.len, 4.0 - n.at), n.step});
    const std::size_t half = out.size();
    for (std::size_t i = 0; i < half; ++i)
        out.push_back({out[i].at + 4.0, out[i].len, out[i].step + 1});
    return out;
}

// The first bar at half speed.
Motif Augmented(const Motif& m) {
    Motif out;
    for (const MotifNote& n : m)
        if (n.at < 4.0) out.push_back({n.at * 2.0, std::min(n.len * 2.0, kCellBeats - n.at * 2.0), n.step});
    return out;
}

// --- laying a part out -------------------------------------------------------------------------------

struct PartContext {
    const TrackStyle& style;
    const SectionSpan& span;
    double gain;  // the layer's level in this part
};

// Plays a cell: it follows the harmony (its anchor moves with the root of the cell's first chord, in the
// octave nearest the part's register), and the notes on a bar's first beat fall on the chord's tones.
void PlayCell(const PartContext& p, const Motif& m, double cellStart, int anchor, int degreeOffset,
              std::vector<Note>& out, Dice& dice) {
    int root = ChordAt(p.style, p.span.kind, cellStart - p.span.startBeat);
    if (root > 3) root -= 7;
    int previous = anchor + root;
    for (const MotifNote& n : m) {
        const double beat = cellStart + n.at;
        if (beat >= p.span.endBeat) break;
        int degree = anchor + root + n.step + degreeOffset;
        if (std::fmod(n.at, 4.0) == 0.0) {
            // The chord tone nearest the note, on the side the line is moving to.
            const int chord = ChordAt(p.style, p.span.kind, beat - p.span.startBeat);
            const int snapped = SnapToChord(degree, chord);
            const int other = SnapToChord(degree + (degree >= previous ? 1 : -1), chord);
            degree = std::abs(snapped - degree) <= std::abs(other - degree) ? snapped : other;
        }
        previous = degree;
        const float accent =
            std::fmod(n.at, 4.0) == 0.0 ? 1.0f : (std::fmod(n.at, 1.0) == 0.0 ? 0.88f : 0.76f);
        const float humanise = static_cast<float>(0.94 + 0.06 * dice.Next());
        out.push_back({beat, std::min(n.len, p.span.endBeat - beat), Pitch(p.style, degree, p.span.keyShift),
                       static_cast<float>(p.gain) * accent * humanise});
    }
}

// The lead's cells of a part, by the part's kind and how often it came before.
std::vector<Motif> LeadPlan(const SectionSpan& span, const Motif& verse, const Motif& chorus,
                            const Motif& bridge) {
    const int k = span.occurrence;
    switch (span.kind) {
        case PartKind::Verse:
            if (k == 0) return {verse, Shifted(verse, 1), verse, Cadenced(verse, 4)};
            return {Ornamented(verse), Shifted(Ornamented(verse), 1), Displaced(Inverted(verse)),
                    Cadenced(Ornamented(verse), 0)};
        case PartKind::Chorus:
            if (k == 0) return {chorus, Shifted(chorus, 1), chorus, Cadenced(chorus, 0)};
            if (k == 1)
                return {chorus, Ornamented(Shifted(chorus, 1)), Displaced(chorus), Cadenced(chorus, 2)};
            return {Ornamented(chorus), Shifted(Ornamented(chorus), 2), chorus,
                    Cadenced(Ornamented(chorus), 0)};
        case PartKind::Bridge:
            return {bridge, Shifted(bridge, -1), Shifted(bridge, -2), Cadenced(bridge, 4)};
        case PartKind::Outro:
            return {Augmented(verse), Cadenced(Fragment(verse), 0)};
        default:
            return {};
    }
}

// The counter voice: a hint of the verse in the intro, the chorus's call in the break, an answer a third
// below the verse the second time, and a harmony a third below the chorus from its second time on.
std::vector<Motif> CounterPlan(const SectionSpan& span, const Motif& verse, const Motif& chorus, int cells) {
    std::vector<Motif> plan(static_cast<std::size_t>(cells));
    const int k = span.occurrence;
    switch (span.kind) {
        case PartKind::Intro:
            plan.back() = Fragment(verse);
            break;
        case PartKind::Break:
            plan.back() = Fragment(chorus);
            break;
        case PartKind::Verse:
            if (k >= 1)
                for (int c = 1; c < cells; c += 2)
                    plan[static_cast<std::size_t>(c)] = Displaced(Shifted(verse, -2));
            break;
        default:
            break;
    }
    return plan;
}

double LeadGain(PartKind kind) {
    switch (kind) {
        case PartKind::Verse:
            return 0.8;
        case PartKind::Chorus:
            return 1.0;
        case PartKind::Bridge:
            return 0.85;
        case PartKind::Outro:
            return 0.7;
        default:
            return 0.0;
    }
}

// A run up the scale into the next part's first note, over the part's last beat.
void PickupInto(const TrackStyle& s, const SectionSpan& into, double endBeat, int targetDegree,
                std::vector<Note>& lead) {
    lead.erase(std::remove_if(lead.begin(), lead.end(),
                              [&](const Note& n) { return n.beat >= endBeat - 1.0 && n.beat < endBeat; }),
               lead.end());
    for (Note& n : lead)
        if (n.beat < endBeat - 1.0 && n.beat + n.beats > endBeat - 1.0) n.beats = endBeat - 1.0 - n.beat;
    for (int i = 0; i < 4; ++i)
        lead.push_back(
            {endBeat - 1.0 + 0.25 * i, 0.25, Pitch(s, targetDegree - 4 + i, into.keyShift), 0.6f + 0.1f * i});
}

void AddBass(const TrackStyle& s, const SectionSpan& span, std::vector<Note>& bass) {
    const double length = span.endBeat - span.startBeat;
    const int low = -14;  // two octaves under the melody, in scale degrees
    auto note = [&](double at, double beats, int degree, float velocity) {
        if (at >= length) return;
        int midi = Pitch(s, degree + low, span.keyShift);
        while (midi > 52)
            midi -= 12;
        while (midi < 28)
            midi += 12;
        bass.push_back({span.startBeat + at, std::min(beats, length - at), midi, velocity});
    };
    double from = 0.0;
    if (span.kind == PartKind::Intro)
        from = std::max(0.0, length - 4.0);  // the bass comes in on the last bar
    const BassLine line =
        span.kind == PartKind::Break || span.kind == PartKind::Outro ? BassLine::Long : s.bassLine;
    const float level = span.kind == PartKind::Break ? 0.55f : (span.kind == PartKind::Chorus ? 1.0f : 0.85f);
    for (double bar = from; bar < length; bar += 4.0) {
        const int root = ChordAt(s, span.kind, bar);
        const double chordEnd = (std::floor(bar / ChordBeats(span.kind)) + 1.0) * ChordBeats(span.kind);
        const bool changes = bar + 4.0 >= chordEnd && bar + 4.0 < length;
        const int next = changes ? ChordAt(s, span.kind, bar + 4.0) : root;
        // Into a new chord the last note steps towards its root.
        const int approach = next > root ? next - 1 : (next < root ? next + 1 : root + 4);
        switch (line) {
            case BassLine::Octaves:
                for (int b = 0; b < 4; ++b) {
                    note(bar + b, 0.45, root, level);
                    note(bar + b + 0.5, 0.45, b == 3 && changes ? approach : root + 7, level * 0.8f);
                }
                break;
            case BassLine::Driving:
                for (int e = 0; e < 8; ++e) {
                    const int degree = e == 7 ? approach : (e == 6 ? root + 4 : root);
                    note(bar + 0.5 * e, 0.4, degree, level * (e % 2 == 0 ? 1.0f : 0.8f));
                }
                break;
            case BassLine::Syncopated:
                note(bar, 0.7, root, level);
                note(bar + 0.75, 0.5, root, level * 0.7f);
                note(bar + 1.5, 0.5, root + 4, level * 0.85f);
                note(bar + 2.5, 0.45, root, level * 0.8f);
                note(bar + 3.0, 0.45, root + 7, level * 0.85f);
                note(bar + 3.5, 0.45, changes ? approach : root + 4, level * 0.75f);
                break;
            case BassLine::Long:
                note(bar, 1.8, root, level);
                note(bar + 2.0, 1.4, root + 4, level * 0.8f);
                note(bar + 3.5, 0.45, changes ? approach : root, level * 0.7f);
                break;
        }
    }
}

void AddPad(const TrackStyle& s, const SectionSpan& span, std::vector<int>& voicing, std::vector<Note>& pad) {
    static constexpr double kLevel[] = {0.8, 0.5, 0.7, 0.7, 0.75, 0.8};  // by PartKind
    const float level = static_cast<float>(kLevel[static_cast<int>(span.kind)]);
    const double step = ChordBeats(span.kind);
    const bool seventh = span.kind == PartKind::Bridge || span.kind == PartKind::Break;
    for (double at = 0.0; span.startBeat + at < span.endBeat; at += step) {
        const int root = ChordAt(s, span.kind, at);
        std::vector<int> tones{root, root + 2, root + 4};
        if (seventh) tones.push_back(root + 6);
        // Each tone in the octave nearest the last chord's tone of the same place: smooth voice leading.
        std::vector<int> next;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            int midi = Pitch(s, tones[i], span.keyShift) - 12;
            const int near = i < voicing.size() ? voicing[i] : s.tonic - 12 + 4 * static_cast<int>(i);
            while (midi - near > 6)
                midi -= 12;
            while (near - midi > 6)
                midi += 12;
            next.push_back(midi);
        }
        const double beats = std::min(step, span.endBeat - span.startBeat - at);
        for (int midi : next)
            pad.push_back({span.startBeat + at, beats, midi, level});
        voicing = next;
    }
}

void AddArp(const TrackStyle& s, const SectionSpan& span, std::vector<Note>& arp) {
    const bool plays = span.kind == PartKind::Chorus || span.kind == PartKind::Bridge ||
                       span.kind == PartKind::Break || (span.kind == PartKind::Verse && span.occurrence > 0);
    if (!plays) return;
    const double every = s.bpm >= 150.0 ? 0.5 : 0.25;
    const float level = span.kind == PartKind::Break ? 0.5f : (span.kind == PartKind::Verse ? 0.55f : 0.8f);
    static const std::vector<int> kUp{0, 2, 4, 7};
    static const std::vector<int> kUpDown{0, 2, 4, 7, 4, 2};
    static const std::vector<int> kBroken{0, 4, 2, 7, 4, 9};
    const std::vector<int>& shape =
        s.arp == ArpShape::Up ? kUp : (s.arp == ArpShape::UpDown ? kUpDown : kBroken);
    // In the second verse only its second half has the arpeggio: the verse grows towards the chorus.
    const double from = span.kind == PartKind::Verse ? (span.endBeat - span.startBeat) / 2.0 : 0.0;
    int i = 0;
    for (double at = from; span.startBeat + at < span.endBeat - 1e-9; at += every, ++i) {
        const int root = ChordAt(s, span.kind, at);
        const int degree = root + shape[static_cast<std::size_t>(i) % shape.size()];
        const float accent = std::fmod(at, 1.0) == 0.0 ? 1.0f : 0.75f;
        arp.push_back({span.startBeat + at, every * 0.9, Pitch(s, degree, span.keyShift), level * accent});
    }
}

float Level(char c) {
    switch (c) {
        case 'X':
            return 1.0f;
        case 'x':
            return 0.75f;
        case 'o':
            return 0.35f;
        default:
            return 0.0f;
    }
}

void AddDrums(const TrackStyle& s, const SectionSpan& span, const SectionSpan* next, std::vector<Hit>& drums,
              std::vector<RiserSpan>& risers) {
    const DrumBar& bar = span.kind == PartKind::Verse    ? s.verseDrums
                         : span.kind == PartKind::Chorus ? s.chorusDrums
                         : span.kind == PartKind::Bridge ? s.bridgeDrums
                                                         : s.sparseDrums;
    const double length = span.endBeat - span.startBeat;
    const int bars = static_cast<int>(length / 4.0);
    const bool intoChorus = next && next->kind == PartKind::Chorus;
    auto hit = [&](double at, Drum drum, float velocity) {
        if (velocity > 0.0f) drums.push_back({span.startBeat + at, drum, velocity});
    };
    // Swing delays the off-beat eighths (a third makes triplets) and the odd sixteenths half as much.
    auto stepBeat = [&](int step) {
        const double late = step % 4 == 2 ? s.swing * 0.5 : (step % 2 == 1 ? s.swing * 0.25 : 0.0);
        return 0.25 * step + late;
    };
    if (span.kind != PartKind::Intro || span.occurrence > 0) hit(0.0, Drum::Crash, 0.8f);
    for (int b = 0; b < bars; ++b) {
        const double at = 4.0 * b;
        const bool lastBar = b == bars - 1;
        // The last bar fills: a snare build into a chorus, toms or a snare run elsewhere.
        const int fillFrom = !lastBar ? 16 : (intoChorus || span.kind == PartKind::Break ? 8 : 12);
        for (int i = 0; i < 16; ++i) {
            const double t = at + stepBeat(i);
            const bool filling = i >= fillFrom;
            // The kick stays on the beats through fills and breaks (softer there): the player taps to it.
            const float kick = Level(bar.kick[static_cast<std::size_t>(i)]);
            if (span.kind == PartKind::Break)
                hit(t, Drum::Kick, i % 4 == 0 ? 0.85f : 0.0f);
            else
                hit(t, Drum::Kick, filling && i % 4 != 0 ? 0.0f : kick);
            if (!filling) {
                hit(t, s.backbeat, Level(bar.snare[static_cast<std::size_t>(i)]));
                hit(t, Drum::ClosedHat, Level(bar.hat[static_cast<std::size_t>(i)]));
                hit(t, Drum::OpenHat, Level(bar.openHat[static_cast<std::size_t>(i)]));
            }
            hit(t, s.perc, Level(bar.perc[static_cast<std::size_t>(i)]));
        }
        if (!lastBar) continue;
        if (fillFrom == 8) {
            // Eighths, then sixteenths, louder and louder.
            for (int i = 8; i < 16; ++i) {
                if (i < 12 && i % 2 == 1) continue;
                hit(at + 0.25 * i, Drum::Snare, 0.45f + 0.5f * static_cast<float>(i - 8) / 7.0f);
            }
        } else if ((span.occurrence + static_cast<int>(span.kind)) % 2 == 0) {
            for (int i = 12; i < 16; ++i)
                hit(at + 0.25 * i, Drum::Snare, 0.55f + 0.12f * static_cast<float>(i - 12));
        } else {
            hit(at + 3.0, Drum::TomHigh, 0.8f);
            hit(at + 3.25, Drum::TomHigh, 0.6f);
            hit(at + 3.5, Drum::TomLow, 0.85f);
            hit(at + 3.75, Drum::Snare, 0.9f);
        }
    }
    if (span.kind == PartKind::Break || (span.kind == PartKind::Intro && bars >= 4))
        risers.push_back({span.endBeat - 8.0, 8.0});
}

}  // namespace

int FormBeats(const std::vector<FormPart>& form) {
    int beats = 0;
    for (const FormPart& p : form)
        beats += 4 * p.bars;
    return beats;
}

std::vector<SectionSpan> Sections(const TrackStyle& style) {
    std::vector<SectionSpan> spans;
    int counts[6] = {};
    int lastChorus = -1;
    double beat = 0.0;
    for (std::size_t i = 0; i < style.form.size(); ++i) {
        const FormPart& p = style.form[i];
        const int kind = static_cast<int>(p.kind);
        spans.push_back({p.kind, counts[kind]++, beat, beat + 4.0 * p.bars, 0});
        if (p.kind == PartKind::Chorus) lastChorus = static_cast<int>(i);
        beat += 4.0 * p.bars;
    }
    // The last chorus goes up, when it is not the only one.
    if (lastChorus >= 0 && counts[static_cast<int>(PartKind::Chorus)] > 1)
        spans[static_cast<std::size_t>(lastChorus)].keyShift = style.finalLift;
    return spans;
}

Score Compose(const TrackStyle& style) {
    Score score;
    score.bpm = style.bpm;
    score.beats = FormBeats(style.form);
    score.sections = Sections(style);

    Dice dice(style.seed);
    const Motif verse = MakeMotif(dice, style.rhythm, false);
    const Motif chorus = MakeMotif(dice, style.rhythm, true);
    const Motif bridge = MakeMotif(dice, Rhythm::Lyrical, true);

    std::vector<int> voicing;
    for (std::size_t i = 0; i < score.sections.size(); ++i) {
        const SectionSpan& span = score.sections[i];
        const SectionSpan* next = i + 1 < score.sections.size() ? &score.sections[i + 1] : nullptr;
        const int cells = static_cast<int>((span.endBeat - span.startBeat) / kCellBeats);
        // Choruses sit higher than verses.
        const int anchor = span.kind == PartKind::Chorus ? 4 : 0;

        const PartContext lead{style, span, LeadGain(span.kind)};
        const std::vector<Motif> leadPlan = LeadPlan(span, verse, chorus, bridge);
        for (int c = 0; c < cells && !leadPlan.empty(); ++c)
            PlayCell(lead, leadPlan[static_cast<std::size_t>(c) % leadPlan.size()],
                     span.startBeat + kCellBeats * c, anchor, 0, score.lead, dice);

        const PartContext counter{style, span, span.kind == PartKind::Chorus ? 0.55 : 0.6};
        if (span.kind == PartKind::Chorus && span.occurrence > 0) {
            // A harmony a third under the chorus's tune.
            for (int c = 0; c < cells; ++c)
                PlayCell(counter, leadPlan[static_cast<std::size_t>(c) % leadPlan.size()],
                         span.startBeat + kCellBeats * c, anchor, -2, score.counter, dice);
        } else {
            const std::vector<Motif> plan = CounterPlan(span, verse, chorus, std::max(cells, 1));
            for (int c = 0; c < cells; ++c)
                PlayCell(counter, plan[static_cast<std::size_t>(c)], span.startBeat + kCellBeats * c, anchor,
                         0, score.counter, dice);
        }

        if (next && next->kind == PartKind::Chorus)
            PickupInto(style, *next, span.endBeat,
                       SnapToChord(4 + chorus.front().step, ChordAt(style, PartKind::Chorus, 0.0)),
                       score.lead);

        AddBass(style, span, score.bass);
        AddPad(style, span, voicing, score.pad);
        AddArp(style, span, score.arp);
        AddDrums(style, span, next, score.drums, score.risers);
    }
    return score;
}

}  // namespace quorvel::audiogen
