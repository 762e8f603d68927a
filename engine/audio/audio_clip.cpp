// AudioClip construction with shape checks, and the float read-out a mixer uses.
#include "engine/audio/audio_clip.h"

#include <climits>
#include <memory>

#include "engine/log/debug.h"

namespace quorvel {

// Takes the shape unchecked and leaves the clip without samples: each factory below runs
// ValidShape first, then sets samples_ and fills the one buffer that matches format_, the same one
// GetData later reads.
AudioClip::AudioClip(std::string name, int channels, int frequency, AudioSampleFormat format)
    : channels_(channels), frequency_(frequency), format_(format) {
    SetName(std::move(name));
}

// The channel test must come first, since the later branches divide by the count. Seven values in
// two channels are refused (remainder 1); zero values pass as an empty clip.
bool AudioClip::ValidShape(const std::string& name, int channels, int frequency, std::size_t valueCount) {
    std::string problem;
    if (channels < 1 || channels > kMaxChannels)
        problem = "a channel count of " + std::to_string(channels);
    else if (frequency < 1 || frequency > kMaxFrequency)
        problem = "a frequency of " + std::to_string(frequency);
    else if (valueCount % static_cast<std::size_t>(channels) != 0)
        problem = std::to_string(valueCount) + " samples, which is not a whole number of frames";
    else if (valueCount / static_cast<std::size_t>(channels) > static_cast<std::size_t>(INT_MAX))
        problem = "too many samples";
    if (problem.empty()) return true;
    Debug::LogError("AudioClip '" + name + "' cannot have " + problem);
    return false;
}

Strong<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    // Multiplied as long long because int could overflow: 1500000000 samples in 2 channels make
    // 3000000000, above INT_MAX. A channel count below 1 skips the product and is left for
    // ValidShape to report.
    if (lengthSamples < 0 || (channels > 0 && static_cast<long long>(lengthSamples) * channels > INT_MAX)) {
        Debug::LogError("AudioClip '" + name + "' cannot have a length of " + std::to_string(lengthSamples) +
                        " samples");
        return {};
    }
    // The length is already checked, so a value count of 0 leaves just channels and frequency to
    // test.
    if (!ValidShape(name, channels, frequency, 0)) return {};
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, AudioSampleFormat::Float));
    clip->float_.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0f);
    clip->samples_ = lengthSamples;
    return Strong<AudioClip>(clip);
}

Strong<AudioClip> AudioClip::FromPcm16(std::string name, int channels, int frequency,
                                       std::vector<std::int16_t> data) {
    if (!ValidShape(name, channels, frequency, data.size())) return {};
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, AudioSampleFormat::Pcm16));
    // Samples are counted per channel: 6 values in stereo give 3. The size has to be read before
    // data is moved away.
    clip->samples_ = static_cast<int>(data.size() / static_cast<std::size_t>(channels));
    clip->pcm16_ = std::move(data);
    return Strong<AudioClip>(clip);
}

Strong<AudioClip> AudioClip::FromFloat(std::string name, int channels, int frequency,
                                       std::vector<float> data) {
    if (!ValidShape(name, channels, frequency, data.size())) return {};
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, AudioSampleFormat::Float));
    clip->samples_ = static_cast<int>(data.size() / static_cast<std::size_t>(channels));
    clip->float_ = std::move(data);
    return Strong<AudioClip>(clip);
}

// All or nothing: on false, out is untouched. The offset counts samples per channel, while
// out.size() counts interleaved values.
bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (offsetSamples < 0) return false;
    const std::size_t first = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    const std::size_t total = static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_);
    // Testing first > total beforehand keeps the unsigned subtraction from wrapping. With 100
    // stereo samples and offset 90, first is 180 of 200, so out may hold up to 20 values.
    if (first > total || out.size() > total - first) return false;
    if (format_ == AudioSampleFormat::Float) {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = float_[first + i];
    } else {
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(pcm16_[first + i]) / 32768.0f;
    }
    return true;
}

}  // namespace quorvel
