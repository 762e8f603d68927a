// What the WAV writer and the clip tools share: a clip's values as floats, new clips from values,
// the 16-bit conversion of the files and the file write itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace quorvel::capture {

// The name every clip made by the tools carries.
inline constexpr const char* kEditedClipName = "edited clip";

// All frames × channels values, interleaved, as floats.
std::vector<float> ReadAllValues(const AudioClip& clip);
// A clip of values.size() / channels frames holding the values; none (logged) for a bad shape.
Strong<AudioClip> MakeClip(std::vector<float> values, int channels, int frequency);

// The file's sample: clamped to [-1, 1] first, so a loud value cannot wrap into a full-scale click,
// then scaled by 32767 and truncated toward zero (1.0 gives 32767, 0.5 gives 16383). NaN gives 0.
std::int16_t ToFileSample(float value);

// Writes the clip as a 16-bit PCM WAV file, creating the folders on the way. The file appears whole
// or not at all: a failed write leaves no partial file and returns false (logged).
bool WriteWavFile(const std::filesystem::path& path, const AudioClip& clip);

// Drops the leading and trailing frames in which every channel is at or below the threshold; at
// least one frame is kept (a silent one when the whole input is quiet).
std::vector<float> TrimQuietFrames(std::span<const float> values, int channels, float threshold);

}  // namespace quorvel::capture
