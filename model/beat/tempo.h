// Tempo and beat arithmetic: pure conversions between time and beats, in the game's own precision.
#pragma once

#include <string>

namespace quorvel {

// A beat's time and index.
struct BeatPoint {
    float time;
    int index;
    BeatPoint(int index, float time) : time(time), index(index) {}
    std::string ToString() const;
};

class TempoInfo {
  public:
    float beatsPerMinute = 100.0f;

    TempoInfo() = default;
    explicit TempoInfo(float bpm) : beatsPerMinute(bpm) {}

    // Recomputed on every use, in single precision: 100 BPM gives 0.599999964.
    float GetBeatLength() const { return (1.0f / beatsPerMinute) * 60.0f; }
    float BeatTime(int index) const { return GetBeatLength() * static_cast<float>(index); }
    // Round half up for t >= -L/2; every time in (-1.5 L, 0.5 L) is beat 0 (truncation toward zero).
    int NearestBeatIndex(double time) const { return NearestIndex(time, GetBeatLength()); }
    float Snap(double time) const { return GetBeatLength() * static_cast<float>(NearestBeatIndex(time)); }
    BeatPoint GetBeatPoint(double time) const {
        int index = NearestBeatIndex(time);
        return BeatPoint(index, GetBeatLength() * static_cast<float>(index));
    }

    // The half beat is formed in float and widened; the sum and the division are double.
    static int NearestIndex(double time, float beatLength) {
        return static_cast<int>((time + static_cast<double>(beatLength * 0.5f)) /
                                static_cast<double>(beatLength));
    }
};

}  // namespace quorvel
