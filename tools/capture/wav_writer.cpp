// WavWriter: the two writers and the trim, normalise and gain steps.
#include "tools/capture/wav_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"
#include "model/log/game_log.h"
#include "tools/capture/clip_io.h"

namespace quorvel::capture {

namespace {

// Saves clips as WAV files and produces trimmed, normalised or amplified copies. Each edit reads
// the values out, works on the vector and builds a new clip, leaving the source as it was. The
// scaling steps clamp every result to [-1, 1].
float Clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

std::string WavWriter::WithExtension(std::string_view fileName) {
    const std::string_view extension = kExtension;
    std::string lower(fileName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string name(fileName);
    // The comparison uses a lower-cased copy, while the name itself keeps its spelling.
    if (!lower.ends_with(extension)) name += extension;
    return name;
}

bool WavWriter::Save(std::string_view fileName, const AudioClip& clip) {
    const std::string folder = Application::persistentDataPath() + kSubPath;
    const std::string path = Files::Combine(folder, WithExtension(fileName));
    Debug::Log(path);
    return WriteWavFile(path, clip);
}

bool WavWriter::SaveTrimmed(std::string_view fileName, const AudioClip& clip,
                            std::optional<std::string_view> folder, int minimumPercent) {
    // Without a folder the clip is saved whole, and minimumPercent is not used.
    if (!folder) return Save(fileName, clip);
    // Joined without a separator, so the folder has to end with one.
    const std::string path = std::string(*folder) + WithExtension(fileName);
    GameLog::Info(path);
    Strong<AudioClip> trimmed = TrimAndNormalise(clip, static_cast<float>(minimumPercent));
    return trimmed && WriteWavFile(path, *trimmed);
}

Strong<AudioClip> WavWriter::TrimAndNormalise(const AudioClip& clip, float percent) {
    float peak = 0.0f;
    for (float v : ReadAllValues(clip))
        peak = std::max(peak, std::fabs(v));
    // The percentage is of full scale, not of the peak: 5 trims at 0.05. Trimming comes before
    // scaling, so the threshold applies to the original levels.
    Strong<AudioClip> trimmed = TrimSilence(clip, percent * 0.01f);
    if (!trimmed) return {};
    std::vector<float> values = ReadAllValues(*trimmed);
    // A peak of 0.5 gives a scale of 2, turning 0.25 into 0.5. An all-zero clip gets 0, which
    // avoids dividing by zero.
    const float scale = peak > 0.0f ? 1.0f / peak : 0.0f;
    for (float& v : values)
        v = Clamp1(v * scale);
    return MakeClip(std::move(values), trimmed->channels(), trimmed->frequency());
}

Strong<AudioClip> WavWriter::TrimSilence(const AudioClip& clip, float threshold) {
    return TrimSilence(ReadAllValues(clip), clip.channels(), clip.frequency(), threshold);
}

Strong<AudioClip> WavWriter::TrimSilence(std::span<const float> values, int channels, int frequency,
                                         float threshold) {
    return MakeClip(TrimQuietFrames(values, channels, threshold), channels, frequency);
}

Strong<AudioClip> WavWriter::Amplify(const AudioClip& clip, float gain) {
    std::vector<float> values = ReadAllValues(clip);
    // The clamp applies at a gain of 1 too, unlike in AudioClipTools::CutWithGain.
    for (float& v : values)
        v = Clamp1(v * gain);
    return MakeClip(std::move(values), clip.channels(), clip.frequency());
}

}  // namespace quorvel::capture
