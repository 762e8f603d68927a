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

// The drum kit and the pitched voices of the music.
Signal Kick(float punch);
Signal Hat(std::uint32_t seed, bool open);
Signal Clap(std::uint32_t seed);
Signal BassNote(double hz, double seconds);
Signal PadChord(const std::vector<double>& hz, double seconds);
Signal Pluck(double hz, double seconds);

}  // namespace quorvel::audiogen
