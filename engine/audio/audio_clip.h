// AudioClip: a named block of interleaved audio samples (16-bit PCM or float) with its channel count
// and frequency. State only: sources refer to clips, a mixer reads their samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace quorvel {

enum class AudioSampleFormat { Pcm16, Float };

class AudioClip : public Object {
  public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxFrequency = 768000;

    // A silent float clip of lengthSamples frames. None, with a logged error, for a bad shape.
    static Strong<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    // Takes interleaved samples; their count must be a whole number of frames.
    static Strong<AudioClip> FromPcm16(std::string name, int channels, int frequency,
                                       std::vector<std::int16_t> data);
    static Strong<AudioClip> FromFloat(std::string name, int channels, int frequency,
                                       std::vector<float> data);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int samples() const { return samples_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples_) / frequency_; }
    AudioSampleFormat format() const { return format_; }

    // The interleaved data in its own format; the other one is empty.
    std::span<const std::int16_t> pcm16Data() const { return pcm16_; }
    std::span<const float> floatData() const { return float_; }

    // Fills `out` with interleaved samples as floats in [-1, 1], starting at frame offsetSamples.
    // False, writing nothing, when that range is not inside the clip.
    bool GetData(std::span<float> out, int offsetSamples) const;

  private:
    AudioClip(std::string name, int channels, int frequency, AudioSampleFormat format);
    static bool ValidShape(const std::string& name, int channels, int frequency, std::size_t valueCount);

    int channels_;
    int frequency_;
    int samples_ = 0;
    AudioSampleFormat format_;
    std::vector<std::int16_t> pcm16_;
    std::vector<float> float_;
};

}  // namespace quorvel
