// AudioClipTools: in-memory clip editing (trim, cut, join, section removal), a second WAV writer and
// a waveform picture drawn into a texture. Clips made here are new float clips; the source is never
// changed. Positions within a clip are fractions of its length, 0 to 1.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/math/color.h"
#include "tools/capture/rgb_texture.h"

namespace quorvel::capture {

class AudioClipTools {
  public:
    // The clip as a WAV file named name + suffix in the folder (the persistent data folder when
    // none). False for a missing clip, one without frames, or a failed write (no partial file).
    static bool Save(const Strong<AudioClip>& clip, std::string_view name,
                     std::optional<std::string_view> folder, std::string_view suffix);

    // As WavWriter::TrimSilence.
    static Strong<AudioClip> TrimSilence(const AudioClip& clip, float threshold);
    static Strong<AudioClip> TrimSilence(std::span<const float> values, int channels, int frequency,
                                         float threshold);

    // All values, moved forward by frameOffset frames; the last frameOffset frames keep their own
    // values.
    static std::vector<float> ReadValues(const AudioClip& clip, int frameOffset);
    static Strong<AudioClip> CopyClip(const AudioClip& clip);

    // The whole frames between the two fractions (clamped to [0, 1]); none when they are equal or
    // end comes before start.
    static std::optional<std::vector<float>> GetSegment(const AudioClip& clip, float start, float end);
    static Strong<AudioClip> Cut(const AudioClip& clip, float start, float end);
    // As Cut, every value times the gain, clamped to [-1, 1].
    static Strong<AudioClip> CutWithGain(const AudioClip& clip, float start, float end, float gain);
    // The values of the clips one after the other (missing clips skipped), as a clip of the largest
    // channel count and frequency among them; nothing is resampled or remapped. None when no clip
    // has values.
    static Strong<AudioClip> Concatenate(std::span<const Strong<AudioClip>> clips);
    // A copy without the frames from start to end, moved to the front; the copy keeps the source's
    // length, so its last frames still hold the source's ending.
    static Strong<AudioClip> RemoveSection(const AudioClip& clip, float start, float end);
    // A copy whose front holds the frames from start to end; the rest keeps the source's values.
    static Strong<AudioClip> KeepSection(const AudioClip& clip, float start, float end);

    static RgbTexture SolidColorTexture(float r, float g, float b, float a);
    // Each column shows the range of one channel's values over its share of the frames, taking every
    // step-th frame. Columns that span no frame (a clip shorter than the picture is wide) stay
    // background.
    static RgbTexture WaveformTexture(const AudioClip& clip, int width, int height, int step,
                                      int channelOffset, Color wave, Color background);
    // The start pixel and the pixels towards the end one; the end pixel itself is not drawn.
    static void DrawLine(RgbTexture& texture, PixelPoint start, PixelPoint end, Color color);
};

}  // namespace quorvel::capture
