// Clip values, the file sample conversion, the WAV file write and the quiet-frame trim.
#include "tools/capture/clip_io.h"

#include <cmath>
#include <string>

#include "engine/audio/wav.h"
#include "engine/io/files.h"
#include "model/log/game_log.h"

namespace quorvel::capture {

// Moves audio between engine clips, plain float vectors and 16-bit WAV files. Values are
// interleaved, one per channel within each frame, and both the trim and the file write rely on
// that layout. An edit reads a clip into a vector, changes it there and builds a new clip from it;
// a write reads the same way, converts each value and encodes the whole file in memory before
// touching the disk.
std::vector<float> ReadAllValues(const AudioClip& clip) {
    std::vector<float> values(static_cast<std::size_t>(clip.samples()) *
                              static_cast<std::size_t>(clip.channels()));
    clip.GetData(values, 0);
    return values;
}

Strong<AudioClip> MakeClip(std::vector<float> values, int channels, int frequency) {
    // The vector is taken by value and moved on, so callers that are done with theirs can hand it
    // over without a copy.
    return AudioClip::FromFloat(kEditedClipName, channels, frequency, std::move(values));
}

std::int16_t ToFileSample(float value) {
    // NaN is the one value unequal to itself. It has to be caught first, because it would pass
    // both clamp comparisons and its conversion to an integer is undefined.
    if (!(value == value)) return 0;
    const float clamped = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    // The scale is the same on both sides, so -1.0 gives -32767 and -32768 is never produced.
    return static_cast<std::int16_t>(std::trunc(clamped * 32767.0f));
}

bool WriteWavFile(const std::filesystem::path& path, const AudioClip& clip) {
    // Appended, not chained with +: g++ 12 misreads such chains as overlapping copies.
    std::string shown = "'";
    shown += path.string();
    shown += "'";
    // A bare file name has no parent, so there is no folder to create.
    if (path.has_parent_path() && !Files::CreateDirectories(path.parent_path())) {
        GameLog::Error("WAV file " + shown + ": its folder cannot be created");
        return false;
    }
    const std::vector<float> values = ReadAllValues(clip);
    std::vector<std::int16_t> samples(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        samples[i] = ToFileSample(values[i]);
    std::string why;
    const std::vector<std::uint8_t> bytes = Wav::Encode(clip.channels(), clip.frequency(), samples, &why);
    // An empty result is the encoder's refusal, with the reason in why.
    if (bytes.empty()) {
        GameLog::Error("WAV file " + shown + ": " + why);
        return false;
    }
    // Through a temporary file: a full disk or a size limit leaves nothing half-written behind.
    if (!Files::AtomicWrite(path, bytes)) {
        GameLog::Error("WAV file " + shown + " could not be written");
        return false;
    }
    return true;
}

std::vector<float> TrimQuietFrames(std::span<const float> values, int channels, float threshold) {
    const std::size_t width = static_cast<std::size_t>(channels < 1 ? 1 : channels);
    // Integer division ignores a partial frame at the end.
    const std::size_t frames = values.size() / width;
    auto loud = [&](std::size_t frame) {
        for (std::size_t c = 0; c < width; ++c)
            if (std::fabs(values[frame * width + c]) > threshold) return true;
        return false;
    };
    std::size_t first = 0;
    while (first < frames && !loud(first))
        ++first;
    std::size_t end = frames;
    while (end > first && !loud(end - 1))
        --end;
    // Also reached for empty input, which therefore yields one silent frame.
    if (first == end) return std::vector<float>(width, 0.0f);
    // Only the ends are trimmed: mono 0, 0.5, 0, 0.3, 0 at threshold 0.1 gives 0.5, 0, 0.3.
    return std::vector<float>(values.begin() + static_cast<std::ptrdiff_t>(first * width),
                              values.begin() + static_cast<std::ptrdiff_t>(end * width));
}

}  // namespace quorvel::capture
