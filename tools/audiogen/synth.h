// The audio generator's instruments: small deterministic synthesis blocks (oscillators, envelopes, noise)
// that the music and the sound effects are built from, all mono at 48 kHz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::audiogen {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

// White noise from a fixed seed, so every build writes the same files.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();  // -1 to 1

  private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

double NoteHz(double midiNote);
// A length in samples: at least one.
int Samples(double seconds);
// A position in samples.
long long Offset(double seconds);

// sin(2π phase), phase in cycles, from a table.
float SineCycle(double phase);
// One oscillator sample at a phase in cycles (naive waveforms: the filters below tame them). Each has
// zero mean over a cycle.
float Oscillate(Wave wave, double phase);

// Adds `voice` into `out` from sample `at`. With wrap the part past the end comes round to the start,
// which keeps a looping track seamless; without it that part is dropped.
void AddAt(Signal& out, const Signal& voice, long long at, float gain, bool wrap = false);

// A one-pole low-pass (cutoff in Hz) in place.
void LowPass(Signal& s, double cutoffHz);
// A one-pole high-pass in place.
void HighPass(Signal& s, double cutoffHz);
// Scales so the loudest sample is `peak`; silence stays silence.
void Normalize(Signal& s, float peak);
// Rounds to 16 bits with clamping.
std::vector<std::int16_t> ToPcm16(const Signal& s);

// A tone gliding exponentially from `fromHz` to `toHz`, shaped by a linear attack and an exponential
// decay (time constant in seconds), released to zero over the last 10 ms. It starts at a peak of its
// waveform so its first sample is already audible.
Signal Tone(Wave wave, double fromHz, double toHz, double seconds, double attack, double decay);
// A bell: a sine with two inharmonic partials that fade faster.
Signal Bell(double hz, double seconds);
// A burst of noise with a fast attack and an exponential decay, low- then high-passed.
Signal NoiseBurst(std::uint32_t seed, double seconds, double decay, double lowPassHz, double highPassHz);

// A low-pass whose cutoff may change from sample to sample (a state-variable filter in its
// trapezoidal form: stable up to the Nyquist frequency, so a sweep can open it all the way).
class SweepFilter {
  public:
    explicit SweepFilter(double resonance = 0.7) : k_(1.0 / resonance) {}
    void SetCutoff(double hz);
    float LowPass(float x);

  private:
    double k_;
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Adds delayed, fading, darkening copies of `s` to itself; with wrap the repeats past the end come round
// to the start, as a looping track needs.
void Echo(Signal& s, long long delay, float feedback, float mix, int repeats, bool wrap);
// Gentle saturation, then scaled back so that a full-scale sample stays full scale.
void SoftClip(Signal& s, float drive);

// The drum kit of the music.
Signal Kick(float punch);
Signal Hat(std::uint32_t seed, bool open);
Signal Clap(std::uint32_t seed);
Signal Snare(std::uint32_t seed);
Signal Rim();
Signal Shaker(std::uint32_t seed);
Signal Ride(std::uint32_t seed);
Signal Crash(std::uint32_t seed);
Signal Tom(double hz);
// Noise through a low-pass opening from 300 Hz to 9 kHz while it swells: the build into a section.
Signal Riser(std::uint32_t seed, double seconds);

// The pitched voices. Leads: a square with a late vibrato, two detuned saws through a closing filter, a
// two-operator bell, a breathy flute, and the plucked pulse.
Signal SquareLead(double hz, double seconds);
Signal SawLead(double hz, double seconds);
Signal FmBell(double hz, double seconds);
Signal Flute(double hz, double seconds);
Signal Pluck(double hz, double seconds);
// Basses: filtered saw, sine sub, a growling two-operator bass, a hollow square.
Signal BassNote(double hz, double seconds);
Signal SubBass(double hz, double seconds);
Signal FmBass(double hz, double seconds);
Signal SquareBass(double hz, double seconds);
// Pad tones, one chord note each: soft triangles, a saw ensemble, drawbar sines.
Signal WarmPad(double hz, double seconds);
Signal StringPad(double hz, double seconds);
Signal OrganPad(double hz, double seconds);
// A whole chord of warm pad tones (the effects' fanfare).
Signal PadChord(const std::vector<double>& hz, double seconds);

}  // namespace quorvel::audiogen
