// AudioClipTools: segments and sections by fractions of a clip, joining, and the waveform drawing.
#include "tools/capture/audio_clip_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "model/log/game_log.h"
#include "tools/capture/clip_io.h"
#include "tools/capture/wav_writer.h"

namespace quorvel::capture {

namespace {

// The frame at this fraction of the clip, truncated and kept inside it.
std::size_t FrameAt(std::size_t frames, double fraction) {
    // Truncation makes a fraction name the frame it falls in: 0.25 of 10 frames is 2.5 and gives
    // frame 2, while 1.0 gives 10, one past the last frame, so the result serves as an exclusive
    // end as well as a start.
    const double at = std::trunc(static_cast<double>(frames) * std::clamp(fraction, 0.0, 1.0));
    return std::min(frames, static_cast<std::size_t>(at));
}

// The values left after taking out the frames [first, first + count), written over the front of a
// copy of the source: the copy keeps its length.
std::vector<float> WithoutFrames(const std::vector<float>& source, std::size_t channels, std::size_t first,
                                 std::size_t count) {
    // Starting from a full copy leaves the old ending in place behind the moved values. With one
    // channel and frames a b c d e, taking out two frames from index 1 copies d e to index 1 and
    // gives a d e d e.
    std::vector<float> out = source;
    const std::size_t from = first * channels;
    // Capped at the source's size so that a range running past the end moves nothing instead of
    // reading beyond the values.
    const std::size_t to = std::min(source.size(), (first + count) * channels);
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(to), source.end(),
              out.begin() + static_cast<std::ptrdiff_t>(from));
    return out;
}

}  // namespace

bool AudioClipTools::Save(const Strong<AudioClip>& clip, std::string_view name,
                          std::optional<std::string_view> folder, std::string_view suffix) {
    // Refused before any path is built, so a missing or empty clip creates neither folder nor
    // file.
    if (!clip || clip->samples() == 0) return false;
    // Only an absent folder selects the persistent data folder; an empty string counts as given.
    // The suffix is appended as it stands, so the caller supplies the file extension with it.
    const std::string base = folder ? std::string(*folder) : Application::persistentDataPath();
    return WriteWavFile(Files::Combine(base, std::string(name) + std::string(suffix)), *clip);
}

Strong<AudioClip> AudioClipTools::TrimSilence(const AudioClip& clip, float threshold) {
    return WavWriter::TrimSilence(clip, threshold);
}

Strong<AudioClip> AudioClipTools::TrimSilence(std::span<const float> values, int channels, int frequency,
                                              float threshold) {
    return WavWriter::TrimSilence(values, channels, frequency, threshold);
}

std::vector<float> AudioClipTools::ReadValues(const AudioClip& clip, int frameOffset) {
    // The result has the clip's full length whatever the offset. With one channel and frames a b c
    // d e, an offset of 2 gives c d e d e.
    std::vector<float> values = ReadAllValues(clip);
    const std::size_t frames = static_cast<std::size_t>(clip.samples());
    // The offset is held between 0 and the frame count before it is multiplied by the channels, so
    // a negative one shifts nothing and one past the end leaves all values where they were.
    const std::size_t shift =
        std::min(frames, static_cast<std::size_t>(std::max(0, frameOffset))) * clip.channels();
    // Source and destination overlap in the same vector. This works because the copy runs front to
    // back and the destination never lies ahead of the source.
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(shift), values.end(), values.begin());
    return values;
}

Strong<AudioClip> AudioClipTools::CopyClip(const AudioClip& clip) {
    // Channel count and frequency carry over, but the name does not: MakeClip gives the copy the
    // shared edited-clip name.
    return MakeClip(ReadAllValues(clip), clip.channels(), clip.frequency());
}

std::optional<std::vector<float>> AudioClipTools::GetSegment(const AudioClip& clip, float start, float end) {
    const std::size_t frames = static_cast<std::size_t>(clip.samples());
    const double s = std::clamp(static_cast<double>(start), 0.0, 1.0) * static_cast<double>(frames);
    const double e = std::clamp(static_cast<double>(end), 0.0, 1.0) * static_cast<double>(frames);
    // Written as a negated comparison so that a NaN difference also ends here, before the
    // conversions to integers below.
    if (!(e - s > 0.0)) return std::nullopt;
    const std::size_t first = std::min(frames, static_cast<std::size_t>(std::floor(s)));
    // The count comes from the length of the range, not from its rounded ends. For 10 frames, 0.25
    // to 0.74 spans 4.9 frames and gives 4 from frame 2, where KeepSection takes 5 (frames 2 to
    // 6). A range shorter than one frame gives an empty vector, not nullopt.
    const std::size_t count = std::min(frames - first, static_cast<std::size_t>(std::floor(e - s)));
    const std::size_t channels = static_cast<std::size_t>(clip.channels());
    std::vector<float> values(count * channels);
    clip.GetData(values, static_cast<int>(first));
    return values;
}

Strong<AudioClip> AudioClipTools::Cut(const AudioClip& clip, float start, float end) {
    return CutWithGain(clip, start, end, 1.0f);
}

Strong<AudioClip> AudioClipTools::CutWithGain(const AudioClip& clip, float start, float end, float gain) {
    std::optional<std::vector<float>> values = GetSegment(clip, start, end);
    if (!values) return {};
    // At a gain of exactly 1 the clamp is skipped too, so Cut passes values beyond [-1, 1] through
    // unchanged.
    if (gain != 1.0f) {
        for (float& v : *values)
            v = std::clamp(v * gain, -1.0f, 1.0f);
    }
    return MakeClip(std::move(*values), clip.channels(), clip.frequency());
}

Strong<AudioClip> AudioClipTools::Concatenate(std::span<const Strong<AudioClip>> clips) {
    std::vector<float> values;
    int channels = 0;
    int frequency = 0;
    for (const Strong<AudioClip>& clip : clips) {
        if (!clip) continue;
        // Values are appended exactly as interleaved in their own clip. A mono clip of 3 frames
        // joined to a stereo one of 2 gives 3 + 4 = 7 values, later read as stereo pairs and cut
        // to 6.
        const std::vector<float> own = ReadAllValues(*clip);
        values.insert(values.end(), own.begin(), own.end());
        channels = std::max(channels, clip->channels());
        frequency = std::max(frequency, clip->frequency());
    }
    // Returning here also protects the division by channels below: once there are values, at least
    // one clip had a channel, so the largest count is not zero.
    if (values.empty()) {
        GameLog::Error("AudioClipTools: nothing to join; no clip has values");
        return {};
    }
    // Clips of fewer channels than the largest can leave a partial frame at the end.
    values.resize(values.size() / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels));
    return MakeClip(std::move(values), channels, frequency);
}

Strong<AudioClip> AudioClipTools::RemoveSection(const AudioClip& clip, float start, float end) {
    const std::size_t frames = static_cast<std::size_t>(clip.samples());
    // From the frame at start to the frame at end, as KeepSection counts them.
    const std::size_t first = FrameAt(frames, start);
    // An end before start collapses to an empty section, which keeps the unsigned subtraction
    // below from wrapping and makes the result a plain copy.
    const std::size_t last = std::max(first, FrameAt(frames, end));
    return MakeClip(WithoutFrames(ReadAllValues(clip), clip.channels(), first, last - first), clip.channels(),
                    clip.frequency());
}

Strong<AudioClip> AudioClipTools::KeepSection(const AudioClip& clip, float start, float end) {
    const std::size_t frames = static_cast<std::size_t>(clip.samples());
    const std::size_t channels = static_cast<std::size_t>(clip.channels());
    const std::vector<float> source = ReadAllValues(clip);
    const std::size_t endFrame = FrameAt(frames, end);
    // Start is pulled back to end when the two are reversed, so nothing is moved and the result
    // equals the source. For 10 frames, 0.25 to 0.75 puts frames 2 to 6 at the front and leaves
    // positions 5 to 9 as they were.
    const std::size_t startFrame = std::min(endFrame, FrameAt(frames, start));
    // The kept frames go to the front; what follows them keeps the source's values.
    std::vector<float> out = source;
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(startFrame * channels),
              source.begin() + static_cast<std::ptrdiff_t>(endFrame * channels), out.begin());
    return MakeClip(std::move(out), clip.channels(), clip.frequency());
}

RgbTexture AudioClipTools::SolidColorTexture(float r, float g, float b, float a) {
    RgbTexture texture(1, 1);
    // The alpha has no lasting effect, since RgbTexture stores three bytes a pixel and reads back
    // as opaque.
    texture.SetPixel(0, 0, Color(r, g, b, a));
    texture.Apply();
    return texture;
}

RgbTexture AudioClipTools::WaveformTexture(const AudioClip& clip, int width, int height, int step,
                                           int channelOffset, Color wave, Color background) {
    RgbTexture texture(width, height);
    texture.Fill(background);
    const int channels = clip.channels();
    // This must come before the frame count is worked out: a clip with zero channels fails here
    // for every offset, so the division by channels is never reached. The caller still gets a
    // finished background picture.
    if (channelOffset < 0 || channelOffset >= channels) {
        GameLog::Error("AudioClipTools: the clip has no channel " + std::to_string(channelOffset));
        texture.Apply();
        return texture;
    }
    const std::vector<float> values = ReadAllValues(clip);
    const std::size_t frames = values.size() / static_cast<std::size_t>(channels);
    // Whole frames per column, using the texture's own width because a negative request became 0.
    // The remainder is not drawn: 1000 frames over 300 columns gives 3 each, and the last 100
    // frames are left out.
    const std::size_t span = texture.width() > 0 ? frames / static_cast<std::size_t>(texture.width()) : 0;
    const std::size_t stride = static_cast<std::size_t>(std::max(1, step));
    const float h = static_cast<float>(texture.height());
    for (int x = 0; x < texture.width() && span > 0; ++x) {
        float high = std::numeric_limits<float>::lowest();
        float low = std::numeric_limits<float>::max();
        const std::size_t end = span * static_cast<std::size_t>(x + 1);
        // Each column starts again at its own first frame, so at least one value is read even when
        // the stride exceeds the span, and high and low always leave their starting extremes.
        for (std::size_t f = span * static_cast<std::size_t>(x); f < end; f += stride) {
            const float v =
                values[static_cast<std::size_t>(channelOffset) + f * static_cast<std::size_t>(channels)];
            high = std::max(high, v);
            low = std::min(low, v);
        }
        // Full scale and beyond is drawn on the picture's edge row, not above it.
        auto row = [&](float v) {
            return std::min(texture.height() - 1,
                            static_cast<int>(h * 0.5f * (std::clamp(v, -1.0f, 1.0f) + 1.0f)));
        };
        // For a height of 100, silence lands on row 50, 1.0 on row 99 and -1.0 on row 0. Drawing
        // goes from high to low and DrawLine leaves out its end pixel, so rows 80 to 20 fill 80
        // down to 21; equal rows still give one pixel.
        DrawLine(texture, {x, row(high)}, {x, row(low)}, wave);
    }
    texture.Apply();
    return texture;
}

void AudioClipTools::DrawLine(RgbTexture& texture, PixelPoint start, PixelPoint end, Color color) {
    // Bresenham's walk along the longer axis, in 64 bits so far-apart points cannot overflow.
    std::int64_t x = start.x, y = start.y;
    const std::int64_t dx = std::llabs(std::int64_t{end.x} - x), dy = std::llabs(std::int64_t{end.y} - y);
    const std::int64_t sx = end.x >= start.x ? 1 : -1, sy = end.y >= start.y ? 1 : -1;
    // Points off the picture are skipped but still walked, so a line that starts outside appears
    // where it enters.
    auto plot = [&] {
        if (x >= 0 && y >= 0 && x < texture.width() && y < texture.height())
            texture.SetPixel(static_cast<int>(x), static_cast<int>(y), color);
    };
    const bool shallow = dx > dy;
    // References to x and y, so stepping along either axis moves the very point that plot reads.
    std::int64_t& major = shallow ? x : y;
    std::int64_t& minor = shallow ? y : x;
    const std::int64_t majorEnd = shallow ? end.x : end.y;
    const std::int64_t dMajor = shallow ? dx : dy, dMinor = shallow ? dy : dx;
    const std::int64_t sMajor = shallow ? sx : sy, sMinor = shallow ? sy : sx;
    // The sign of e decides when the minor axis steps. From (0, 0) to (4, 2) it starts at 0 and
    // the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
    std::int64_t e = 2 * dMinor - dMajor;
    plot();
    // Stopping at a distance of 1 leaves the end pixel out. Equal or neighbouring points draw just
    // the start, plotted before the loop.
    while (std::llabs(major - majorEnd) >= 2) {
        if (e >= 0) {
            minor += sMinor;
            e -= 2 * dMajor;
        }
        major += sMajor;
        e += 2 * dMinor;
        plot();
    }
}

}  // namespace quorvel::capture
