// WAV writer: the file and its header (checked byte by byte and by sox), the sample conversion with
// its clamp, the extension, failed writes that leave nothing behind, and trim, normalise and gain on
// mono and stereo clips.
#include "tools/capture/wav_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/application.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/shell.h"
#include "tests/tools/capture/clip_values.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using capture::WavWriter;
using testing::Shell;

using testing::Clip;
using testing::Values;

// Reads the whole file unchanged, in binary mode. A file that can't be opened gives an empty list,
// which the size check in ExpectHeader then reports.
std::vector<std::uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian, lowest byte first. Bytes are promoted to int before a shift, and a top byte
    // of 128 or more shifted by 24 would not fit one, so that byte is made unsigned first.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

class WavWriterTest : public testing::EngineTest {
  protected:
    // Joined as text and not with the path operator, which drops its left side when the right one
    // begins with a slash.
    fs::path Recordings() const { return fs::path(Application::persistentDataPath() + WavWriter::kSubPath); }
};

struct Header {
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint32_t dataBytes;
};

void ExpectHeader(const std::vector<std::uint8_t>& b, const Header& h) {
    // Checked first and fatally, since the readers below index without a bounds check. A fatal
    // check needs a function that returns void.
    ASSERT_EQ(b.size(), 44u + h.dataBytes);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1u);
    EXPECT_EQ(U16(b, 22), h.channels);
    EXPECT_EQ(U32(b, 24), h.rate);
    EXPECT_EQ(U32(b, 28), h.rate * h.channels * 2u);
    EXPECT_EQ(U16(b, 32), h.channels * 2u);
    EXPECT_EQ(U16(b, 34), 16u);
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(U32(b, 40), h.dataBytes);
}

TEST_F(WavWriterTest, ClipsAreWrittenWithTheCanonicalHeaderAndSoxAcceptsThem) {
    std::vector<float> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 44100.0f);
    ASSERT_TRUE(WavWriter::Save("tone", *Clip(tone)));
    const fs::path mono = Recordings() / "tone.wav";
    const std::vector<std::uint8_t> monoBytes = Bytes(mono);
    ExpectHeader(monoBytes, {1, 44100, 88200});
    EXPECT_EQ(U32(monoBytes, 4), 88236u);
    EXPECT_TRUE(log_->Contains(LogType::Info, mono.string())) << "the path is logged";

    // A name already ending in the extension, in capitals, is kept as it is.
    ASSERT_TRUE(WavWriter::Save("Stereo.WAV", *Clip(std::vector<float>(2000, 0.25f), 2, 22050)));
    const fs::path stereo = Recordings() / "Stereo.WAV";
    EXPECT_FALSE(fs::exists(Recordings() / "Stereo.WAV.wav"));
    ExpectHeader(Bytes(stereo), {2, 22050, 4000});

    if (!Shell("command -v sox")) GTEST_SKIP() << "sox is not installed";
    EXPECT_EQ(Shell("sox --i -r '" + mono.string() + "'"), "44100");
    EXPECT_EQ(Shell("sox --i -c '" + mono.string() + "'"), "1");
    EXPECT_EQ(Shell("sox --i -b '" + mono.string() + "'"), "16");
    EXPECT_EQ(Shell("sox --i -s '" + mono.string() + "'"), "44100");
    EXPECT_EQ(Shell("sox --i -c '" + stereo.string() + "'"), "2");
    EXPECT_EQ(Shell("sox --i -s '" + stereo.string() + "'"), "1000");
    // sox decodes every sample: the peak of the tone is half of full scale.
    const std::optional<std::string> stats =
        Shell("sox '" + mono.string() + "' -n stat 2>&1 | grep Maximum.amp");
    ASSERT_TRUE(stats);
    // 0.5 x 32767 is 16383.5, cut to 16383; over 32768 that is just under a half, so the text has
    // 0.49 and not 0.50.
    EXPECT_NE(stats->find("0.49"), std::string::npos) << *stats;
}

TEST_F(WavWriterTest, SamplesAreClampedThenTruncated) {
    const std::vector<float> values = {1.0f, -1.0f, 0.5f, -0.5f, 0.0f, 0.99999f, 1.5f, -2.0f, 40.0f, NAN};
    // Each value is limited to -1 to 1, multiplied by 32767 and cut towards zero: 0.5 gives
    // 16383.5 and then 16383, 0.99999 gives 32766.67 and then 32766. The lowest sample is
    // therefore -32767 and not -32768, and NaN is written as 0.
    const std::vector<std::int16_t> expected = {32767, -32767, 16383,  -16383, 0,
                                                32766, 32767,  -32767, 32767,  0};
    ASSERT_TRUE(WavWriter::Save("values", *Clip(values)));
    const std::vector<std::uint8_t> b = Bytes(Recordings() / "values.wav");
    ASSERT_EQ(b.size(), 44 + 2 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(U16(b, 44 + 2 * i)), expected[i]) << values[i];
}

// Lowers the file size limit of this process (SIGXFSZ ignored, so writes fail with EFBIG) until the
// end of the scope.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignored before the limit drops, because the signal's default action ends the process.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Just the soft limit is lowered. An unprivileged process can't raise a hard limit again,
        // so the destructor could not restore it.
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The old limit is back before the signal can be fatal again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(WavWriterTest, AFailedWriteReportsFailureAndLeavesNoPartialFile) {
    const Strong<AudioClip> clip = Clip(std::vector<float>(44100, 0.25f));
    ASSERT_TRUE(WavWriter::Save("kept", *Clip({0.5f})));
    const std::vector<std::uint8_t> kept = Bytes(Recordings() / "kept.wav");
    {
        // The one-second clip needs 44 + 88200 bytes, which can't fit. One save is under a new
        // name and one over an existing file, and the block lifts the limit before the results are
        // checked.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(WavWriter::Save("full", *clip));
        EXPECT_FALSE(WavWriter::Save("kept", *clip));
    }
    EXPECT_TRUE(log_->Contains(LogType::Error, "could not be written"));
    EXPECT_FALSE(fs::exists(Recordings() / "full.wav"));
    EXPECT_EQ(Bytes(Recordings() / "kept.wav"), kept) << "the older file is untouched";
    for (const fs::directory_entry& entry : fs::directory_iterator(Recordings()))
        EXPECT_EQ(entry.path().filename(), "kept.wav") << "nothing half-written is left";

    // A file where the folder should be.
    const std::string blocked = (data_->path() / "blocked").string();
    std::ofstream(blocked) << "x";
    EXPECT_FALSE(WavWriter::SaveTrimmed("clip", *clip, blocked + "/", 0));
}

TEST_F(WavWriterTest, SaveTrimmedWritesTheTrimmedNormalisedClipUnderTheFolderText) {
    const std::string folder = (data_->path() / "takes").string() + "/";
    ASSERT_TRUE(WavWriter::SaveTrimmed("take", *Clip({0.0f, 0.05f, 0.25f, -0.5f, 0.01f}), folder, 10));
    const std::vector<std::uint8_t> b = Bytes(folder + "take.wav");
    ExpectHeader(b, {1, 44100, 4});
    // The trim keeps 0.25 and -0.5; the peak of 0.5 scales them to 0.5 and -1, stored as 16383 and
    // -32767.
    EXPECT_EQ(static_cast<std::int16_t>(U16(b, 44)), 16383);
    EXPECT_EQ(static_cast<std::int16_t>(U16(b, 46)), -32767);

    ASSERT_TRUE(WavWriter::SaveTrimmed("plain", *Clip({0.0f, 0.5f}), std::nullopt, 10));
    // Trimming would drop the leading 0 and leave 2 bytes; 4 shows that both samples were kept.
    ExpectHeader(Bytes(Recordings() / "plain.wav"), {1, 44100, 4});  // no folder: saved untrimmed
}

// One clip, the second argument of the edit and the values expected back. The parameter is a
// sample level for TrimSilence but is on another scale, 10 or 5, for TrimAndNormalise.
struct EditCase {
    std::string name;
    int channels;
    std::vector<float> in;
    float parameter;
    std::vector<float> out;
};

TEST(WavWriterEdits, TrimDropsQuietFramesAtBothEndsKeepingTheChannelsTogether) {
    // The trim stops at the first and last loud frame, so the stereo frame 0.05, 0 between loud
    // ones stays. To be loud a value must be above the threshold, its sign left aside. A clip with
    // no loud frame becomes one silent frame, not an empty clip.
    const std::vector<EditCase> cases = {
        {"mono", 1, {0, 0.05f, 0.5f, 0.2f, 0.01f, 0}, 0.1f, {0.5f, 0.2f}},
        {"a value at the threshold is quiet", 1, {0.1f, 0.3f, -0.1f}, 0.1f, {0.3f}},
        {"quiet throughout", 1, {0.05f, -0.02f}, 0.1f, {0.0f}},
        {"stereo: a frame is loud when either channel is",
         2,
         {0, 0, 0, 0.3f, 0.05f, 0, 0.2f, 0.01f, 0, 0},
         0.1f,
         {0, 0.3f, 0.05f, 0, 0.2f, 0.01f}},
        {"stereo quiet throughout", 2, {0.01f, 0.02f}, 0.1f, {0.0f, 0.0f}},
    };
    for (const EditCase& c : cases) {
        Strong<AudioClip> trimmed = WavWriter::TrimSilence(*Clip(c.in, c.channels, 8000), c.parameter);
        EXPECT_EQ(Values(trimmed), c.out) << c.name;
        EXPECT_EQ(trimmed->channels(), c.channels) << c.name;
        EXPECT_EQ(trimmed->frequency(), 8000) << c.name;
    }
}

TEST(WavWriterEdits, NormaliseScalesToThePeakOfTheWholeClipAfterTheTrim) {
    // One gain for the whole clip, 1 over the peak: with a peak of 0.8 in the second channel, 0.1
    // in the first becomes 0.125, so the balance of the channels stays. A silent clip has a peak
    // of 0, which must not be divided by, or its one remaining frame would be NaN.
    const std::vector<EditCase> cases = {
        {"mono", 1, {0, 0.05f, 0.25f, 0.5f, 0.01f, 0}, 10.0f, {0.5f, 1.0f}},
        {"silent", 1, {0, 0, 0}, 10.0f, {0.0f}},
        // The peak is in the second channel of the third frame.
        {"stereo", 2, {0, 0, 0.1f, 0.05f, 0.2f, -0.8f, 0, 0}, 5.0f, {0.125f, 0.0625f, 0.25f, -1.0f}},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(Values(WavWriter::TrimAndNormalise(*Clip(c.in, c.channels), c.parameter)), c.out) << c.name;

    // A fixed factor with no trim or peak search: 0.9 would be 1.8 and is held at 1.
    EXPECT_EQ(Values(WavWriter::Amplify(*Clip({0.25f, -0.5f, 0.9f, 0.1f}, 2), 2.0f)),
              (std::vector<float>{0.5f, -1.0f, 1.0f, 0.2f}));
}

}  // namespace
}  // namespace quorvel
