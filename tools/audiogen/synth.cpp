// The generator's synthesis blocks: oscillators, envelopes, filters and the instruments built on them.
#include "tools/audiogen/synth.h"

#include <algorithm>
#include <cmath>

namespace quorvel::audiogen {

float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

double NoteHz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

int Samples(double seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * kRate)));
}

long long Offset(double seconds) {
    return std::llround(seconds * kRate);
}

float Oscillate(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2.0 * kPi * p));
        case Wave::Triangle:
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

void AddAt(Signal& out, const Signal& voice, long long at, float gain, bool wrap) {
    const long long n = static_cast<long long>(out.size());
    if (n == 0) return;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        long long k = at + static_cast<long long>(i);
        if (k >= n) {
            if (!wrap) break;
            k %= n;
        }
        if (k < 0) continue;
        out[static_cast<std::size_t>(k)] += voice[i] * gain;
    }
}

void LowPass(Signal& s, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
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
        y = a * (y + x - previous);
        previous = x;
        x = static_cast<float>(y);
    }
}

void Normalize(Signal& s, float peak) {
    float loudest = 0.0f;
    for (float x : s)
        loudest = std::max(loudest, std::fabs(x));
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& x : s)
        x *= scale;
}

std::vector<std::int16_t> ToPcm16(const Signal& s) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float x = std::clamp(s[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lrintf(x * 32767.0f));
    }
    return out;
}

Signal Tone(Wave wave, double fromHz, double toHz, double seconds, double attack, double decay) {
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    const std::size_t release = std::min<std::size_t>(static_cast<std::size_t>(Samples(0.010)), s.size());
    // The glide and the decay advance by a constant factor per sample.
    const double glide = std::pow(toHz / fromHz, 1.0 / static_cast<double>(s.size()));
    const double fall = decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0;
    double hz = fromHz;
    double level = 1.0;
    double phase = wave == Wave::Triangle ? 0.5 : 0.25;  // at the crest
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = level;
        if (attack > 0.0 && t < attack) env *= 0.2 + 0.8 * t / attack;
        const std::size_t left = s.size() - i;
        if (left <= release) env *= static_cast<double>(left) / static_cast<double>(release);
        s[i] = static_cast<float>(Oscillate(wave, phase) * env);
        phase += hz / kRate;
        hz *= glide;
        level *= fall;
    }
    return s;
}

Signal Bell(double hz, double seconds) {
    Signal s = Tone(Wave::Sine, hz, hz, seconds, 0.002, seconds / 3.0);
    AddAt(s, Tone(Wave::Sine, hz * 2.76, hz * 2.76, seconds * 0.6, 0.001, seconds / 8.0), 0, 0.35f);
    AddAt(s, Tone(Wave::Sine, hz * 5.4, hz * 5.4, seconds * 0.3, 0.001, seconds / 16.0), 0, 0.15f);
    return s;
}

Signal NoiseBurst(std::uint32_t seed, double seconds, double decay, double lowPassHz, double highPassHz) {
    Noise noise(seed);
    Signal s(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = static_cast<float>(noise.Next() * std::exp(-t / decay));
    }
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
        const double hz = 45.0 + 105.0 * std::exp(-t / 0.035);
        const double body = Oscillate(Wave::Sine, phase) * std::exp(-t / 0.11);
        const double click = noise.Next() * std::exp(-t / 0.0015) * 0.25 * punch;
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
    AddAt(s, NoiseBurst(seed + 7, 0.17, 0.045, 0.0, 0.0), Offset(0.027), 0.6f);
    LowPass(s, 5000.0);
    HighPass(s, 900.0);
    return s;
}

Signal BassNote(double hz, double seconds) {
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
