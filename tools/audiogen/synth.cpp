// The generator's synthesis blocks: oscillators, envelopes, filters and the instruments built on them.
#include "tools/audiogen/synth.h"

#include <algorithm>
#include <cmath>

namespace quorvel::audiogen {

// Builds each instrument as a fresh mono buffer: an oscillator or noise source fills it, AddAt
// mixes further layers in, and filters, clipping or fades then rework it in place, so the order of
// those calls shapes the sound. Tone opens at a fifth of its level, so struck sounds are heard
// from the first sample, while Oscillator and Fm rise from zero for sustained voices. The
// instruments share a read-only sine table and keep nothing between calls, so the same arguments
// give the same buffer. Layers may add up to more than full scale; Normalize, SoftClip and the
// clamp in ToPcm16 bring levels back.
float Noise::Next() {
    // A xorshift step turns a nonzero state into another nonzero one, but zero would stay zero for
    // good, which is why the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits fit a float exactly. Dividing by 2^23 gives 0 to just under 2, so the
    // result runs from -1 to just under 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

double NoteHz(double midiNote) {
    // Note 69 is 440 Hz and twelve steps double it, so 81 gives 880 Hz. Fractional notes work too.
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

int Samples(double seconds) {
    // 0.010 s gives 480 samples. The floor of one keeps buffers from being empty, which Tone
    // relies on when it divides by the buffer's size.
    return std::max(1, static_cast<int>(std::lround(seconds * kRate)));
}

long long Offset(double seconds) {
    // Unlike Samples this may be zero or negative, as a position can be: 0.009 s is sample 432.
    return std::llround(seconds * kRate);
}

namespace {

// One cycle of a sine, read with linear interpolation: within a millionth of the sine at a fraction of its
// cost (the music takes hundreds of millions of oscillator samples).
struct SineTable {
    static constexpr int kSize = 4096;
    // The extra entry repeats the start of the cycle, so that At can read i + 1 in the last
    // interval, where i is 4095.
    float values[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            values[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
    }
    // p in [0, 1).
    float At(double p) const {
        // A phase of 1 or more would index past the table, so callers must take off whole cycles
        // first.
        const double x = p * kSize;
        const int i = static_cast<int>(x);
        const float f = static_cast<float>(x - i);
        return values[i] + f * (values[i + 1] - values[i]);
    }
};
// Filled during static initialization, so a static object in another source file must not
// synthesize sound from its own constructor: the table might still be zeros.
const SineTable kSine;

// Oscillate for a phase already in [0, 1).
float OscillateWrapped(Wave wave, double p) {
    switch (wave) {
        case Wave::Sine:
            return kSine.At(p);
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back, so its crest lies half a
            // cycle in, where the sine's lies a quarter in.
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Pulse25:
            return p < 0.25 ? 1.5f : -0.5f;  // zero mean: no offset under the mix
    }
    return 0.0f;
}

}  // namespace

float SineCycle(double phase) {
    // Taking off the floor also handles phases below zero, which Fm's modulation can produce:
    // -0.25 becomes 0.75.
    return kSine.At(phase - std::floor(phase));
}

float Oscillate(Wave wave, double phase) {
    return OscillateWrapped(wave, phase - std::floor(phase));
}

void AddAt(Signal& out, const Signal& voice, long long at, float gain, bool wrap) {
    const long long n = static_cast<long long>(out.size());
    const long long m = static_cast<long long>(voice.size());
    // An empty target would make the modulo below divide by zero.
    if (n == 0) return;
    // In runs without a test per sample: the part inside the signal, then (with wrap) the rest from the
    // start, as many times round as it takes.
    long long i = std::max(0LL, -at);
    // With 10 samples in `out`, a voice of 25 added at 7 with wrap goes in as runs of 3, 10, 10
    // and 2. A negative `at` skips the voice's first -at samples, with or without wrap.
    while (i < m) {
        long long k = at + i;
        if (k >= n) {
            if (!wrap) return;
            k %= n;
        }
        // The run ends at whichever comes first, the end of the voice or the end of the signal, so
        // the inner loop needs no bounds test.
        const long long run = std::min(m - i, n - k);
        float* dst = out.data() + k;
        const float* src = voice.data() + i;
        for (long long j = 0; j < run; ++j)
            dst[j] += src[j] * gain;
        i += run;
    }
}

void LowPass(Signal& s, double cutoffHz) {
    // The share of the distance to the input that the output covers per sample: about 0.088 at 700
    // Hz. Higher cutoffs bring it nearer to 1, which would pass the input unchanged.
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
    // Starting from silence softens a sharp first sample. Each call starts afresh, so a signal
    // filtered in pieces would jump at the joins.
    double y = 0.0;
    for (float& x : s) {
        y += a * (x - y);
        x = static_cast<float>(y);
    }
}

void HighPass(Signal& s, double cutoffHz) {
    const double a = std::exp(-2.0 * kPi * cutoffHz / kRate);
    double y = 0.0, previous = 0.0;
    for (float& x : s) {
        // Only changes of the input feed the output, so a constant offset dies away by the factor
        // a per sample.
        y = a * (y + x - previous);
        // Must be saved before x is overwritten, since the next step needs the unfiltered input.
        previous = x;
        x = static_cast<float>(y);
    }
}

void Normalize(Signal& s, float peak) {
    float loudest = 0.0f;
    for (float x : s)
        loudest = std::max(loudest, std::fabs(x));
    // Silence has no peak to scale from, and dividing by it would fill the signal with invalid
    // numbers.
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& x : s)
        x *= scale;
}

std::vector<std::int16_t> ToPcm16(const Signal& s) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float x = std::clamp(s[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and -32768 is not used.
        out[i] = static_cast<std::int16_t>(std::lrintf(x * 32767.0f));
    }
    return out;
}

Signal Tone(Wave wave, double fromHz, double toHz, double seconds, double attack, double decay) {
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    // A tone shorter than 10 ms spends its whole length in the release.
    const std::size_t release = std::min<std::size_t>(static_cast<std::size_t>(Samples(0.010)), s.size());
    // The glide and the decay advance by a constant factor per sample.
    const double glide = std::pow(toHz / fromHz, 1.0 / static_cast<double>(s.size()));
    // The level falls to 1/e, about 37%, after `decay` seconds; a decay of zero holds it.
    const double fall = decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0;
    double hz = fromHz;
    double level = 1.0;
    double phase = wave == Wave::Triangle ? 0.5 : 0.25;  // at the crest
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = level;
        // The attack climbs from 0.2 to 1 rather than from zero, which keeps the first sample
        // audible.
        if (attack > 0.0 && t < attack) env *= 0.2 + 0.8 * t / attack;
        const std::size_t left = s.size() - i;
        // `left` counts down to 1, so a full 480-sample release ends at 1/480 of the level, close
        // enough to zero to avoid a click.
        if (left <= release) env *= static_cast<double>(left) / static_cast<double>(release);
        s[i] = static_cast<float>(Oscillate(wave, phase) * env);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would give the wrong pitch during a glide.
        phase += hz / kRate;
        hz *= glide;
        level *= fall;
    }
    return s;
}

Signal Bell(double hz, double seconds) {
    Signal s = Tone(Wave::Sine, hz, hz, seconds, 0.002, seconds / 3.0);
    // The partials are shorter than the main tone, so they fit inside its buffer; AddAt would drop
    // whatever ran past the end.
    AddAt(s, Tone(Wave::Sine, hz * 2.76, hz * 2.76, seconds * 0.6, 0.001, seconds / 8.0), 0, 0.35f);
    AddAt(s, Tone(Wave::Sine, hz * 5.4, hz * 5.4, seconds * 0.3, 0.001, seconds / 16.0), 0, 0.15f);
    return s;
}

Signal NoiseBurst(std::uint32_t seed, double seconds, double decay, double lowPassHz, double highPassHz) {
    Noise noise(seed);
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The burst starts at full level, with no attack ramp. `decay` must be above zero, or the
        // first sample would be 0/0.
        s[i] = static_cast<float>(noise.Next() * std::exp(-t / decay));
    }
    // A cutoff of zero leaves that filter out; Hat uses this to skip the low-pass.
    if (lowPassHz > 0.0) LowPass(s, lowPassHz);
    if (highPassHz > 0.0) HighPass(s, highPassHz);
    return s;
}

Signal Kick(float punch) {
    // A sine falling from 150 Hz to 45 Hz, with a click on top; its first sample is the loudest.
    Signal s(static_cast<std::size_t>(Samples(0.34)));
    Noise noise(0x4B1C);
    double phase = 0.25;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Starts at 150 Hz and is down to about 84 Hz after 35 ms, settling towards 45 Hz.
        const double hz = 45.0 + 105.0 * std::exp(-t / 0.035);
        const double body = Oscillate(Wave::Sine, phase) * std::exp(-t / 0.11);
        const double click = noise.Next() * std::exp(-t / 0.0015) * 0.25 * punch;
        // Ramps the last 480 samples, 10 ms, down so that the cut at the end makes no click.
        const double tail = i + 480 > s.size() ? static_cast<double>(s.size() - i) / 480.0 : 1.0;
        s[i] = static_cast<float>((body + click) * tail);
        phase += hz / kRate;
    }
    return s;
}

Signal Hat(std::uint32_t seed, bool open) {
    return NoiseBurst(seed, open ? 0.22 : 0.07, open ? 0.06 : 0.015, 0.0, 7000.0);
}

Signal Clap(std::uint32_t seed) {
    // Three quick bursts and a short tail, band-limited to the middle.
    Signal s(static_cast<std::size_t>(Samples(0.2)));
    for (int k = 0; k < 3; ++k)
        AddAt(s, NoiseBurst(seed + static_cast<std::uint32_t>(k), 0.03, 0.006, 0.0, 0.0), Offset(0.009 * k),
              0.8f);
    // The tail starts at 27 ms, one more 9 ms step after the third burst, and ends at 197 ms,
    // inside the 200 ms buffer. Its own seed keeps it from repeating a burst's noise.
    AddAt(s, NoiseBurst(seed + 7, 0.17, 0.045, 0.0, 0.0), Offset(0.027), 0.6f);
    LowPass(s, 5000.0);
    HighPass(s, 900.0);
    return s;
}

Signal BassNote(double hz, double seconds) {
    // With a time constant of one and a half lengths, the note still has about half its level when
    // the release starts, whatever its length.
    Signal s = Tone(Wave::Saw, hz, hz, seconds, 0.004, seconds * 1.5);
    AddAt(s, Tone(Wave::Sine, hz / 2.0, hz / 2.0, seconds, 0.004, seconds * 1.5), 0, 0.6f);
    LowPass(s, 700.0);
    LowPass(s, 1400.0);
    return s;
}

Signal PadChord(const std::vector<double>& hz, double seconds) {
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t k = 0; k < hz.size(); ++k) {
        // Two slightly detuned voices per note make the pad move a little.
        for (double detune : {0.997, 1.003}) {
            Signal voice = Tone(Wave::Triangle, hz[k] * detune, hz[k] * detune, seconds, 0.12, 0.0);
            // Two voices per note at 0.5 divided by the note count keep the chord's sum within
            // full scale however many notes it has. An empty chord skips the loop and stays
            // silent.
            AddAt(s, voice, 0, 0.5f / static_cast<float>(hz.size()));
        }
    }
    // A slow fade over the last fifth instead of the tone's short release.
    const std::size_t fade = s.size() / 5;
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade);
    LowPass(s, 2500.0);
    return s;
}

Signal Pluck(double hz, double seconds) {
    Signal s = Tone(Wave::Pulse25, hz, hz, seconds, 0.002, seconds / 3.0);
    AddAt(s, Tone(Wave::Sine, hz * 2.0, hz * 2.0, seconds, 0.002, seconds / 4.0), 0, 0.3f);
    LowPass(s, 3500.0);
    return s;
}

}  // namespace quorvel::audiogen

namespace quorvel::audiogen {

namespace {

// How a voice's oscillator moves: an attack, an exponential decay (time constant; 0 holds), a release over
// the last part, and a vibrato that sets in after a delay.
struct Shape {
    // The instruments set these fields with designated initializers, which must follow the order
    // of declaration, so reordering them can break the build.
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.03;
    double vibratoSemitones = 0.0;
    // In seconds. A note shorter than this gets no vibrato.
    double vibratoDelay = 0.15;
    double vibratoHz = 5.5;
};

// `startPhase` lets layered voices of nearly equal pitch start at different points of the cycle
// instead of in step.
Signal Oscillator(Wave wave, double hz, double seconds, const Shape& shape, double startPhase = 0.25) {
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    const std::size_t n = s.size();
    // Every envelope stage advances by a constant step per sample: no clock is read in the loop.
    const std::size_t release =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::min(shape.release, seconds * 0.5) * kRate));
    // The release is at most half the note, so a short note still has room to sound before it
    // fades.
    const std::size_t releaseFrom = n > release ? n - release : 0;
    const double fall = shape.decay > 0.0 ? std::exp(-1.0 / (shape.decay * kRate)) : 1.0;
    const double attackStep = shape.attack > 0.0 ? 1.0 / (shape.attack * kRate) : 1.0;
    const bool vibrato = shape.vibratoSemitones > 0.0;
    const std::size_t vibratoFrom = static_cast<std::size_t>(shape.vibratoDelay * kRate);
    // Full vibrato depth is reached 0.2 s, or 9600 samples, after it sets in, so the pitch starts
    // to move without a jump.
    const double vibratoRamp = 1.0 / (0.2 * kRate);
    // A fraction of a semitone: 2^(x/12) is 1 + x ln 2 / 12 to well within a cent.
    const double vibratoScale = shape.vibratoSemitones * 0.69314718 / 12.0;
    double level = 1.0, attack = shape.attack > 0.0 ? 0.0 : 1.0, depth = 0.0, lfo = 0.0;
    double phase = startPhase - std::floor(startPhase);
    const double step = hz / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        double env = level * attack;
        if (i >= releaseFrom) env *= static_cast<double>(n - i) / static_cast<double>(release);
        double inc = step;
        if (vibrato && i >= vibratoFrom) {
            depth = std::min(1.0, depth + vibratoRamp);
            inc *= 1.0 + depth * vibratoScale * kSine.At(lfo);
            lfo += shape.vibratoHz / kRate;
            if (lfo >= 1.0) lfo -= 1.0;
        }
        s[i] = static_cast<float>(OscillateWrapped(wave, phase) * env);
        phase += inc;
        // One subtraction is enough only while a step is under a whole cycle, so the frequency
        // must stay below kRate.
        if (phase >= 1.0) phase -= 1.0;
        level *= fall;
        attack = std::min(1.0, attack + attackStep);
    }
    return s;
}

// Two operators: a sine carrier whose phase a sine at `ratio` times its frequency moves by `index`,
// the index falling with its own time constant.
Signal Fm(double hz, double ratio, double index, double indexDecay, double seconds, const Shape& shape) {
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    const double release = std::min(shape.release, seconds * 0.5);
    const double fall = shape.decay > 0.0 ? std::exp(-1.0 / (shape.decay * kRate)) : 1.0;
    // `indexDecay` must be above zero; unlike the shape's decay, zero has no special meaning here.
    const double indexFall = std::exp(-1.0 / (indexDecay * kRate));
    double level = 1.0, i = index, carrier = 0.0, modulator = 0.0;
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        double env = level;
        if (t < shape.attack) env *= t / shape.attack;
        const double left = seconds - t;
        if (left < release) env *= std::max(0.0, left / release);
        // The index is in radians and SineCycle takes cycles, hence the division by 2 pi. Here `i`
        // is the falling index and `n` counts samples.
        s[n] = static_cast<float>(SineCycle(carrier + i * SineCycle(modulator) / (2.0 * kPi)) * env);
        // Both phases grow without being wrapped, since SineCycle takes off the whole cycles.
        carrier += hz / kRate;
        modulator += hz * ratio / kRate;
        level *= fall;
        i *= indexFall;
    }
    return s;
}

void Fade(Signal& s, double fraction) {
    // `fraction` must not exceed 1, or the start of the fade would lie before the signal.
    const std::size_t fade = static_cast<std::size_t>(static_cast<double>(s.size()) * fraction);
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade);
}

}  // namespace

void SweepFilter::SetCutoff(double hz) {
    // The tangent grows without bound towards half the sample rate, so the cutoff is held between
    // 20 Hz and 21600 Hz. Being costly per sample, it is renewed by Riser and SawLead once in 32
    // samples, 1500 times a second.
    const double g = std::tan(kPi * std::clamp(hz, 20.0, 0.45 * kRate) / kRate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float SweepFilter::LowPass(float x) {
    // SetCutoff must come first: with the coefficients still zero the output is silence. The two
    // state values carry over from call to call, so one filter serves one signal, fed in order.
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The states may change only after v1 and v2 are both worked out from the old ones.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return static_cast<float>(v2);
}

void Echo(Signal& s, long long delay, float feedback, float mix, int repeats, bool wrap) {
    // The repeats gather in a separate buffer so that each one copies the dry signal, not the
    // echoes already added.
    Signal wet(s.size());
    float gain = 1.0f;
    for (int k = 1; k <= repeats; ++k) {
        // With a feedback of 0.5 the repeats come in at 0.5, 0.25 and 0.125, before `mix` scales
        // them together.
        gain *= feedback;
        AddAt(wet, s, delay * k, gain, wrap);
    }
    LowPass(wet, 3200.0);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += wet[i] * mix;
}

void SoftClip(Signal& s, float drive) {
    // `drive` must not be zero, as the division would be 0/0. At 1.5 a sample of 0.5 comes out
    // near 0.70 while 1 stays 1, so quiet parts gain the most.
    const float norm = std::tanh(drive);
    for (float& x : s)
        x = std::tanh(x * drive) / norm;
}

Signal Snare(std::uint32_t seed) {
    // A falling tone for the drum's body under a band of noise for its wires.
    Signal s(static_cast<std::size_t>(Samples(0.22)));
    AddAt(s, Tone(Wave::Sine, 230.0, 170.0, 0.16, 0.001, 0.045), 0, 0.7f);
    AddAt(s, NoiseBurst(seed, 0.22, 0.055, 7500.0, 1200.0), 0, 1.1f);
    return s;
}

Signal Rim() {
    Signal s = Tone(Wave::Triangle, 1750.0, 1650.0, 0.05, 0.0005, 0.008);
    AddAt(s, Tone(Wave::Sine, 520.0, 480.0, 0.05, 0.0005, 0.012), 0, 0.6f);
    return s;
}

Signal Shaker(std::uint32_t seed) {
    Signal s = NoiseBurst(seed, 0.07, 0.02, 0.0, 5500.0);
    // A soft front: shakers swish in rather than click.
    const std::size_t attack = static_cast<std::size_t>(Samples(0.012));
    // NoiseBurst begins at full level, so the first 576 samples are ramped up from zero here.
    for (std::size_t i = 0; i < attack && i < s.size(); ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(attack);
    return s;
}

Signal Ride(std::uint32_t seed) {
    // Inharmonic squares make the bell of the cymbal, noise its wash.
    Signal s(static_cast<std::size_t>(Samples(0.7)));
    for (double ratio : {1.0, 1.342, 1.837, 2.413})
        AddAt(s, Tone(Wave::Square, 420.0 * ratio, 420.0 * ratio, 0.7, 0.001, 0.18), 0, 0.12f);
    AddAt(s, NoiseBurst(seed, 0.7, 0.25, 0.0, 6000.0), 0, 0.5f);
    // The squares' fundamentals, 420 to about 1013 Hz, lie well below this cutoff, so mostly their
    // upper harmonics remain as a metallic ring.
    HighPass(s, 3000.0);
    return s;
}

Signal Crash(std::uint32_t seed) {
    Signal s = NoiseBurst(seed, 1.6, 0.45, 12000.0, 2500.0);
    for (double ratio : {1.0, 1.47, 2.09})
        AddAt(s, Tone(Wave::Square, 610.0 * ratio, 600.0 * ratio, 1.2, 0.001, 0.3), 0, 0.05f);
    return s;
}

Signal Tom(double hz) {
    // The pitch drops over the whole length: a 100 Hz tom starts at 160 Hz.
    Signal s = Tone(Wave::Sine, hz * 1.6, hz, 0.35, 0.001, 0.11);
    AddAt(s, NoiseBurst(0x70A, 0.03, 0.006, 3000.0, 200.0), 0, 0.3f);
    return s;
}

Signal Riser(std::uint32_t seed, double seconds) {
    Noise noise(seed);
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    SweepFilter filter(1.6);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double p = static_cast<double>(i) / static_cast<double>(s.size());
        // Equal ratios in equal times sound like a steady climb: the cutoff is about 1640 Hz
        // halfway. The test holds at i = 0, so the filter is set before its first sample.
        if (i % 32 == 0) filter.SetCutoff(300.0 * std::pow(30.0, p));
        // The swell is a quarter of full level at the midpoint and has no release, so it stops at
        // its loudest.
        s[i] = filter.LowPass(noise.Next()) * static_cast<float>(p * p);
    }
    return s;
}

Signal SquareLead(double hz, double seconds) {
    const Shape shape{.decay = 1.4, .vibratoSemitones = 0.22};
    Signal s = Oscillator(Wave::Square, hz, seconds, shape);
    // The 0.4% detune beats slowly against the first square, about 1.8 times a second at 440 Hz.
    AddAt(s, Oscillator(Wave::Square, hz * 1.004, seconds, shape, 0.6), 0, 0.5f);
    LowPass(s, 4200.0);
    return s;
}

Signal SawLead(double hz, double seconds) {
    const Shape shape{.decay = 1.1};
    Signal s = Oscillator(Wave::Saw, hz * 0.996, seconds, shape, 0.1);
    AddAt(s, Oscillator(Wave::Saw, hz * 1.004, seconds, shape, 0.7), 0, 0.9f);
    AddAt(s, Oscillator(Wave::Sine, hz * 0.5, seconds, shape), 0, 0.35f);
    // The filter closes after the attack: a bright front, a rounder body.
    SweepFilter filter(0.9);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i % 32 == 0)
            filter.SetCutoff(1400.0 + 3800.0 * std::exp(-static_cast<double>(i) / (0.12 * kRate)));
        s[i] = filter.LowPass(s[i]);
    }
    return s;
}

Signal FmBell(double hz, double seconds) {
    const Shape shape{.attack = 0.002, .decay = 0.9, .release = 0.05};
    Signal s = Fm(hz, 1.0, 1.6, 0.35, seconds, shape);
    // The 3.5 ratio puts overtones between the harmonics for a metallic strike, and the
    // fast-falling index soon removes them. The length limit keeps this layer inside the note.
    AddAt(s, Fm(hz * 2.0, 3.5, 1.2, 0.08, std::min(seconds, 0.6), shape), 0, 0.25f);
    return s;
}

Signal Flute(double hz, double seconds) {
    const Shape shape{
        .attack = 0.04, .release = 0.06, .vibratoSemitones = 0.18, .vibratoDelay = 0.2, .vibratoHz = 5.0};
    Signal s = Oscillator(Wave::Sine, hz, seconds, shape);
    AddAt(s, Oscillator(Wave::Triangle, hz * 2.0, seconds, shape), 0, 0.12f);
    // The seed comes from the pitch, so a repeated note has the same breath while other pitches
    // generally differ.
    Signal breath = NoiseBurst(static_cast<std::uint32_t>(hz * 7.0), seconds, seconds, 4000.0, 1200.0);
    AddAt(s, breath, 0, 0.05f);
    return s;
}

Signal SubBass(double hz, double seconds) {
    const Shape shape{.attack = 0.008, .decay = seconds * 2.0};
    // The lowest layer is at `hz` itself, where the other basses add a sine an octave below.
    Signal s = Oscillator(Wave::Sine, hz, seconds, shape);
    AddAt(s, Oscillator(Wave::Sine, hz * 2.0, seconds, shape), 0, 0.25f);
    SoftClip(s, 1.5f);
    return s;
}

Signal FmBass(double hz, double seconds) {
    const Shape shape{.attack = 0.003, .decay = seconds * 1.5};
    // An index of 3 that falls within 80 ms makes a bright growl at the front and leaves nearly a
    // sine.
    Signal s = Fm(hz, 1.0, 3.0, 0.08, seconds, shape);
    AddAt(s, Oscillator(Wave::Sine, hz * 0.5, seconds, shape), 0, 0.5f);
    LowPass(s, 1600.0);
    return s;
}

Signal SquareBass(double hz, double seconds) {
    const Shape shape{.attack = 0.003, .decay = seconds * 1.2};
    Signal s = Oscillator(Wave::Square, hz, seconds, shape);
    AddAt(s, Oscillator(Wave::Sine, hz * 0.5, seconds, shape), 0, 0.5f);
    LowPass(s, 900.0);
    LowPass(s, 1800.0);
    return s;
}

Signal WarmPad(double hz, double seconds) {
    return PadChord({hz}, seconds);
}

Signal StringPad(double hz, double seconds) {
    // The caps let a short note reach full level: at 0.5 s the attack and the release take 0.15 s
    // each.
    const Shape shape{.attack = std::min(0.25, seconds * 0.3), .release = std::min(0.3, seconds * 0.3)};
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    double phase = 0.0;
    for (double detune : {0.994, 1.0, 1.006}) {
        AddAt(s, Oscillator(Wave::Saw, hz * detune, seconds, shape, phase), 0, 0.33f);
        // Spreads the three saws to phases 0, 0.37 and 0.74, so their jumps do not coincide at the
        // start.
        phase += 0.37;
    }
    LowPass(s, 1800.0);
    LowPass(s, 3600.0);
    return s;
}

Signal OrganPad(double hz, double seconds) {
    // The four drawbars share one shape, so the vibrato bends them by the same ratio and they stay
    // in tune with each other.
    const Shape shape{
        .attack = 0.02, .release = 0.08, .vibratoSemitones = 0.05, .vibratoDelay = 0.0, .vibratoHz = 6.5};
    Signal s = Oscillator(Wave::Sine, hz, seconds, shape);
    AddAt(s, Oscillator(Wave::Sine, hz * 2.0, seconds, shape), 0, 0.5f);
    AddAt(s, Oscillator(Wave::Sine, hz * 3.0, seconds, shape), 0, 0.25f);
    AddAt(s, Oscillator(Wave::Sine, hz * 4.0, seconds, shape), 0, 0.12f);
    Fade(s, 0.1);
    return s;
}

}  // namespace quorvel::audiogen
