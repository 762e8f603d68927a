// WavWriter: writes audio clips as 16-bit PCM WAV files, optionally after trimming the silence at
// both ends and normalising to the peak, and the trim, normalise and gain steps themselves.
// (The engine's streaming recorder, quorvel::WavWriter, is another class.)
//
// Multi-channel clips are edited as whole frames: every value counts, the trim keeps or drops a
// frame with all its channels, and the interleave stays as it was.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace quorvel::capture {

class WavWriter {
  public:
    static constexpr const char* kExtension = ".wav";
    // Follows the persistent data folder directly.
    static constexpr const char* kSubPath = "/recordings";

    // The clip under the persistent data folder's recordings, the extension added when the name
    // lacks it (in any letter case). False, with the reason logged, when the file could not be
    // written; no partial file is left.
    static bool Save(std::string_view fileName, const AudioClip& clip);
    // Without a folder: Save. With one: trimmed and normalised (TrimAndNormalise with the minimum
    // level in percent), written to the folder text followed directly by the name.
    static bool SaveTrimmed(std::string_view fileName, const AudioClip& clip,
                            std::optional<std::string_view> folder, int minimumPercent);

    // Silence below percent / 100 trimmed from both ends, then every value scaled by 1 / the peak of
    // the untrimmed clip (clamped to [-1, 1]); a silent clip stays silent.
    static Strong<AudioClip> TrimAndNormalise(const AudioClip& clip, float percent);
    // Frames at both ends whose every channel is at or below the threshold are dropped; a clip that
    // is quiet throughout becomes one silent frame.
    static Strong<AudioClip> TrimSilence(const AudioClip& clip, float threshold);
    static Strong<AudioClip> TrimSilence(std::span<const float> values, int channels, int frequency,
                                         float threshold);
    // Every value times the gain, clamped to [-1, 1].
    static Strong<AudioClip> Amplify(const AudioClip& clip, float gain);

    // The name with the extension, unless it already ends with it in some letter case.
    static std::string WithExtension(std::string_view fileName);
};

}  // namespace quorvel::capture
