// Clip tools: segments, cuts, joins and sections by fractions of a clip, the second writer, and the
// line and waveform drawing (pictures written as rows of text, top row first).
#include "tools/capture/audio_clip_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/tools/capture/clip_values.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using capture::AudioClipTools;
using capture::PixelPoint;
using capture::RgbTexture;

using testing::Clip;
using testing::Values;

// Frames 0 to 9 of a mono clip hold their own index.
const std::vector<float> kCount = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// '#' for the colour, '.' for anything else; the top row first.
std::vector<std::string> Picture(const RgbTexture& texture, Color ink) {
    // The texture reads back with an alpha of 255, so the colour is converted once here and
    // compared with its alpha set to 255.
    const Color32 wanted(ink);
    std::vector<std::string> rows;
    for (int y = texture.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < texture.width(); ++x)
            row += texture.GetPixel(x, y) == Color32(wanted.r, wanted.g, wanted.b, 255) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(AudioClipTools, SegmentsAndCutsTakeWholeFramesBetweenTheFractions) {
    // Eight frames of two values. The fractions 0.25 and 0.75 give frames 2 and 6, the end left
    // out, so values 4 to 11 come back and no pair is split.
    const Strong<AudioClip> stereo = Clip({0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7}, 2);
    EXPECT_EQ(AudioClipTools::GetSegment(*stereo, 0.25f, 0.75f),
              (std::vector<float>{2, -2, 3, -3, 4, -4, 5, -5}));
    EXPECT_EQ(AudioClipTools::GetSegment(*stereo, -1.0f, 0.25f), (std::vector<float>{0, 0, 1, -1}));
    // The end is clamped from 3 to 1. From 0.9 on there is 0.8 of a frame, which comes to no
    // frames: the result is there but empty, unlike the missing result for an empty or reversed
    // range below.
    EXPECT_EQ(AudioClipTools::GetSegment(*stereo, 0.9f, 3.0f), (std::vector<float>{})) << "less than a frame";
    EXPECT_FALSE(AudioClipTools::GetSegment(*stereo, 0.5f, 0.5f));
    EXPECT_FALSE(AudioClipTools::GetSegment(*stereo, 0.75f, 0.25f));

    Strong<AudioClip> cut = AudioClipTools::Cut(*stereo, 0.5f, 1.0f);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->samples(), 4);
    EXPECT_EQ(cut->channels(), 2);
    EXPECT_EQ(cut->frequency(), 44100);
    EXPECT_FALSE(AudioClipTools::Cut(*stereo, 0.5f, 0.5f));
    // The range takes three of the four frames. Each is multiplied by 3 and clamped to full scale:
    // 0.125 becomes 0.375, 0.5 would be 1.5 and ends at 1, and -0.25 becomes -0.75.
    EXPECT_EQ(Values(AudioClipTools::CutWithGain(*Clip({0.125f, 0.5f, -0.25f, 0.2f}), 0.0f, 0.75f, 3.0f)),
              (std::vector<float>{0.375f, 1.0f, -0.75f}));
}

TEST(AudioClipTools, SectionsMoveToTheFrontOfACopyOfTheSameLength) {
    const Strong<AudioClip> clip = Clip(kCount);
    // Frames 2 to 4 go. Frames 5 to 9 move down to place 2, and as the copy keeps its ten frames,
    // the last three places still hold the old 7, 8 and 9.
    EXPECT_EQ(Values(AudioClipTools::RemoveSection(*clip, 0.2f, 0.5f)),
              (std::vector<float>{0, 1, 5, 6, 7, 8, 9, 7, 8, 9}));
    // The kept frames 2 to 4 are written over the first three places; everything from place 3 on
    // is the clip's old content, not silence.
    EXPECT_EQ(Values(AudioClipTools::KeepSection(*clip, 0.2f, 0.5f)),
              (std::vector<float>{2, 3, 4, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Values(AudioClipTools::KeepSection(*Clip({0, 0, 1, -1, 2, -2, 3, -3}, 2), 0.5f, 1.0f)),
              (std::vector<float>{2, -2, 3, -3, 2, -2, 3, -3}))
        << "whole frames";
    // An offset of 2 leaves three values for a result of five, so the last two places keep what
    // was there, 3 and 4. An offset past the end, 7 of 3, gives the values unchanged.
    EXPECT_EQ(AudioClipTools::ReadValues(*Clip({0, 1, 2, 3, 4}), 2), (std::vector<float>{2, 3, 4, 3, 4}));
    EXPECT_EQ(AudioClipTools::ReadValues(*Clip({0, 1, 2}), 7), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Values(AudioClipTools::CopyClip(*clip)), kCount);
}

TEST(AudioClipTools, ConcatenateJoinsTheValuesUnderTheLargestShape) {
    // The missing clip in the middle adds nothing and is no error as long as another clip is
    // there. The joined rate is the larger of 8000 and 22050, and the values are not resampled to
    // it.
    const std::vector<Strong<AudioClip>> clips = {Clip({1, 2, 3}, 1, 8000), Strong<AudioClip>(),
                                               Clip({4, 5}, 1, 22050)};
    Strong<AudioClip> joined = AudioClipTools::Concatenate(clips);
    EXPECT_EQ(Values(joined), (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(joined->frequency(), 22050);

    // Mono after stereo: the values run on as they are, a partial frame at the end is dropped.
    joined = AudioClipTools::Concatenate(std::vector<Strong<AudioClip>>{Clip({1, -1}, 2), Clip({2, 3, 4})});
    EXPECT_EQ(joined->channels(), 2);
    EXPECT_EQ(Values(joined), (std::vector<float>{1, -1, 2, 3}));

    LogCapture log;
    EXPECT_FALSE(AudioClipTools::Concatenate(std::vector<Strong<AudioClip>>{Strong<AudioClip>()}));
    EXPECT_TRUE(log.Contains(LogType::Error, "nothing to join"));
}

class AudioClipToolsFiles : public testing::EngineTest {};

TEST_F(AudioClipToolsFiles, SaveWritesNameAndSuffixAndRefusesMissingOrEmptyClips) {
    const std::string folder = (data_->path() / "clips").string();
    ASSERT_TRUE(AudioClipTools::Save(Clip({0.5f, -0.5f}), "take", folder, "_1.wav"));
    // A 44-byte header and two 16-bit samples of 2 bytes each.
    EXPECT_EQ(fs::file_size(fs::path(folder) / "take_1.wav"), 48u);
    ASSERT_TRUE(AudioClipTools::Save(Clip({0.5f}), "home", std::nullopt, ".wav"));
    EXPECT_TRUE(fs::exists(data_->path() / "home.wav"));
    EXPECT_FALSE(AudioClipTools::Save(Strong<AudioClip>(), "none", folder, ".wav"));
    EXPECT_FALSE(AudioClipTools::Save(Clip({}), "empty", folder, ".wav"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "empty.wav"));
}

TEST(AudioClipToolsDrawing, LinesDrawTheStartPixelAndStopBeforeTheEnd) {
    struct Case {
        PixelPoint from, to;
        std::vector<std::string> picture;  // 8 x 6
    };
    // With the end left out, a line from y 0 to 5 has five pixels and one of length 1 has a single
    // pixel. The sloped line takes one pixel for each x from 0 to 5. The last line begins and ends
    // outside the texture, and just the 8 columns inside are drawn.
    const std::vector<Case> cases = {
        {{5, 0}, {5, 5}, {"........", ".....#..", ".....#..", ".....#..", ".....#..", ".....#.."}},
        {{3, 5}, {3, 1}, {"...#....", "...#....", "...#....", "...#....", "........", "........"}},
        {{0, 0}, {1, 0}, {"........", "........", "........", "........", "........", "#......."}},
        {{0, 0}, {6, 3}, {"........", "........", ".....#..", "...##...", ".##.....", "#......."}},
        {{-4, 2}, {20, 2}, {"........", "........", "........", "########", "........", "........"}},
    };
    for (const Case& c : cases) {
        RgbTexture texture(8, 6);
        AudioClipTools::DrawLine(texture, c.from, c.to, Color::red());
        EXPECT_EQ(Picture(texture, Color::red()), c.picture)
            << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
    }
}

TEST(AudioClipToolsDrawing, TheWaveformShowsEachColumnsRangeOfOneChannel) {
    // Two frames a column; the second channel is the first one inverted.
    const std::vector<float> mono = {0, 0.5f, -1, 1, 0.2f, 0.2f, -0.5f, -0.5f};
    std::vector<float> stereo;
    for (float v : mono) {
        stereo.push_back(v);
        stereo.push_back(-v);
    }
    const Color wave = Color::white();
    const Color background = Color::black();
    RgbTexture texture = AudioClipTools::WaveformTexture(*Clip(stereo, 2), 4, 10, 1, 0, wave, background);
    // Column 0 spans 0 to 0.5: rows 7 and 6, the end row 5 not drawn. Column 1 spans the full scale,
    // its top on the edge row; columns 2 and 3 hold one value each.
    EXPECT_EQ(Picture(texture, wave), (std::vector<std::string>{".#..", ".#..", "##..", "###.", ".#..",
                                                                ".#..", ".#..", ".#.#", ".#..", "...."}));
    EXPECT_EQ(texture.appliedCount(), 1);

    // The other channel, every second frame.
    texture = AudioClipTools::WaveformTexture(*Clip(stereo, 2), 4, 10, 2, 1, wave, background);
    // One frame is left per column: 0, 2, 4 and 6, whose inverted values are 0, 1, -0.2 and 0.5. A
    // single value has no range, so each column shows one pixel, at rows 5, 9, 4 and 7 from the
    // bottom.
    EXPECT_EQ(Picture(texture, wave), (std::vector<std::string>{".#..", "....", "...#", "....", "#...",
                                                                "..#.", "....", "....", "....", "...."}));

    // Fewer frames than columns: the background only.
    texture = AudioClipTools::WaveformTexture(*Clip({0.5f, -0.5f}), 4, 10, 1, 0, wave, background);
    // Two frames over four columns come to zero frames a column, so no column has a range to draw.
    EXPECT_EQ(Picture(texture, background), std::vector<std::string>(10, "####"));

    const RgbTexture solid = AudioClipTools::SolidColorTexture(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(solid.width(), 1);
    // Half of 255 is 127.5, rounded up to 128. The alpha of 0.25 is not kept.
    EXPECT_EQ(solid.GetPixel(0, 0), Color32(255, 128, 0, 255));
}

}  // namespace
}  // namespace quorvel
