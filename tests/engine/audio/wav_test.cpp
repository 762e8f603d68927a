// WAV reading and writing: round trips, the chunk walk over extra chunks and extensible headers, and
// malformed files (truncated, oversized, unsupported) as error results.
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, as RIFF fields are laid out, so 0xFFFE becomes FE FF. It overwrites
// in place without a bounds check: the vector must already hold at + 2 bytes.
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low byte first again, over four bytes that must already exist. The tests use it both to build
// headers and to damage single fields of a finished file.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The id must have at least four characters, which is why "fmt " keeps its trailing space. The
// size field counts the body without its pad byte: a body of {1, 2, 3} gives size 3 but takes 8 +
// 3 + 1 = 12 bytes, so the next chunk begins on an even offset.
Bytes Chunk(const char* id, Bytes body) {
    Bytes c(id, id + 4);
    c.resize(8);
    PutU32(c, 4, static_cast<std::uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2) c.push_back(0);
    return c;
}
// A RIFF form around the chunks, its size field correct.
Bytes Form(std::initializer_list<Bytes> chunks) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    // Patched last, once the total is known. The field leaves out the "RIFF" id and itself, hence
    // the 8: a 24-byte fmt chunk and a 10-byte data chunk make 46 bytes in all and a size of 38.
    PutU32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    return b;
}

TEST(Wav, EncodedFilesReadBackSampleForSample) {
    struct Case {
        int channels, rate;
        std::vector<std::int16_t> samples;
    };
    // The extremes of the 16-bit range must survive unchanged, and the clip without samples must
    // still read back as a valid, empty one.
    const Case cases[] = {{1, 48000, {0, 1, -1, 32767, -32768}},
                          {2, 44100, {100, -100, 200, -200}},
                          {1, 8000, {}},
                          {2, 22050, {7, 8}}};
    for (const Case& c : cases) {
        const Bytes bytes = Wav::Encode(c.channels, c.rate, c.samples);
        ASSERT_EQ(bytes.size(), Wav::kHeaderBytes + 2 * c.samples.size());
        WavReadResult read = Wav::Read(bytes, "clip");
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.clip->name(), "clip");
        EXPECT_EQ(read.clip->channels(), c.channels);
        EXPECT_EQ(read.clip->frequency(), c.rate);
        // samples() counts frames, not single values: four values on two channels are 2.
        EXPECT_EQ(read.clip->samples(), static_cast<int>(c.samples.size()) / c.channels);
        const auto data = read.clip->pcm16Data();
        EXPECT_EQ(std::vector<std::int16_t>(data.begin(), data.end()), c.samples);
    }
    std::string error;
    // A refused encode returns no bytes and puts the reason in the optional error argument.
    EXPECT_TRUE(Wav::Encode(3, 48000, std::vector<std::int16_t>{1, 2}, &error).empty());
    EXPECT_FALSE(error.empty());

    // Through a file, a float clip is rounded to 16 bits and the clip takes the file's name.
    testing::TempFolder folder;
    // Floats are clamped to full scale and then scaled by 32767: 0.5 gives 16383.5, rounded to
    // 16384, and -1.5 becomes -32767, so -32768 is not reached from a float.
    Strong<AudioClip> clip = AudioClip::FromFloat("x", 1, 48000, {0.5f, -1.5f, 0.0f});
    ASSERT_TRUE(Wav::WriteFile(folder.path() / "tone.wav", *clip));
    WavReadResult read = Wav::ReadFile(folder.path() / "tone.wav");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.clip->name(), "tone");
    const auto data = read.clip->pcm16Data();
    EXPECT_EQ(std::vector<std::int16_t>(data.begin(), data.end()),
              (std::vector<std::int16_t>{16384, -32767, 0}));
    EXPECT_FALSE(Wav::ReadFile(folder.path() / "none.wav").ok());
}

TEST(Wav, OtherChunksAreSkippedAndExtensiblePcmIsRead) {
    // A plain fmt body, field by field: format 1 (integer PCM), one channel, 32000 Hz, 64000 bytes
    // a second (32000 * 2), 2 bytes a frame, 16 bits a sample.
    Bytes fmt(16);
    PutU16(fmt, 0, 1);
    PutU16(fmt, 2, 1);
    PutU32(fmt, 4, 32000);
    PutU32(fmt, 8, 64000);
    PutU16(fmt, 12, 2);
    PutU16(fmt, 14, 16);
    // An odd-sized chunk before fmt (padded), another between fmt and data, and bytes after the form.
    Bytes file = Form({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", fmt), Chunk("fact", {0, 0, 0, 0}),
                       Chunk("data", {0x34, 0x12, 0xFF, 0xFF})});
    // Appended after Form has set the RIFF size, so these bytes lie outside the form.
    file.insert(file.end(), {'j', 'u', 'n', 'k'});
    WavReadResult read = Wav::Read(file, "a");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.clip->frequency(), 32000);
    EXPECT_EQ(read.clip->pcm16Data()[0], 0x1234);
    EXPECT_EQ(read.clip->pcm16Data()[1], -1);

    Bytes ext(40);
    std::copy(fmt.begin(), fmt.end(), ext.begin());
    // The extensible tag only says that the real format is in the sub-format at offset 24. The 22
    // is the length of the extension after its own size field: 40 - 18.
    PutU16(ext, 0, 0xFFFE);
    PutU16(ext, 16, 22);
    const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    std::memcpy(ext.data() + 24, pcm, 16);
    EXPECT_TRUE(Wav::Read(Form({Chunk("fmt ", ext), Chunk("data", {1, 0})}), "b").ok());
    // Only this byte differs from the file accepted above, so the refusal must come from the
    // sub-format and not from the tag.
    ext[24] = 3;  // float sub-format
    EXPECT_FALSE(Wav::Read(Form({Chunk("fmt ", ext), Chunk("data", {1, 0})}), "c").ok());
}

TEST(Wav, MalformedFilesAreErrorsNeverReadsPastTheEnd) {
    // Three stereo frames, 12 bytes of samples after the header. The mutations below rely on
    // Encode's fixed layout: fmt id at 12, its size at 16, its body from 20, data id at 36, its
    // size at 40.
    const Bytes good = Wav::Encode(2, 48000, std::vector<std::int16_t>{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(Wav::Read(good, "good").ok());
    EXPECT_TRUE(Wav::Read(good, "good").warning.empty());
    // A cut inside the header fails cleanly; a cut inside the samples reads the whole frames that are
    // there, with a warning, as other tools read a truncated file.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The span ends at n, so a reader that trusts the header's sizes would run past it. The
        // whole file is left out of the loop, which is why every readable cut must warn.
        WavReadResult read = Wav::Read(std::span(good.data(), n), "cut");
        if (n < Wav::kHeaderBytes) {
            EXPECT_FALSE(read.ok()) << n;
            EXPECT_FALSE(read.error.empty()) << n;
        } else {
            ASSERT_TRUE(read.ok()) << n << ": " << read.error;
            // Integer division drops a partial frame: 7 bytes of samples are one frame, 3 bytes
            // are none.
            EXPECT_EQ(read.clip->samples(), static_cast<int>((n - Wav::kHeaderBytes) / 4)) << n;
            EXPECT_FALSE(read.warning.empty()) << n;
        }
    }
    // Sizes that do not match the bytes: a streamed header (sizes unknown when it was written), a size
    // too small; all three frames are read.
    const struct {
        const char* what;
        std::function<void(Bytes&)> mutate;
    } streamed[] = {
        {"RIFF size past the end", [](Bytes& b) { PutU32(b, 4, 0xFFFFFFF0u); }},
        {"streamed sizes", [](Bytes& b) { PutU32(b, 4, 0xFFFFFFFFu), PutU32(b, 40, 0xFFFFFFFFu); }},
        {"RIFF size too small", [](Bytes& b) { PutU32(b, 4, 2); }},
        {"data size past the end", [](Bytes& b) { PutU32(b, 40, 0x7FFFFFFFu); }},
    };
    for (const auto& c : streamed) {
        Bytes odd = good;
        c.mutate(odd);
        WavReadResult read = Wav::Read(odd, "odd");
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.error;
        EXPECT_EQ(read.clip->samples(), 3) << c.what;
        EXPECT_FALSE(read.warning.empty()) << c.what;
    }

    struct Case {
        const char* what;
        std::function<void(Bytes&)> mutate;
        // A fragment the message must contain, so that a file refused for some other reason does
        // not pass.
        const char* error;
    };
    // Some changes break two rules at once: with three channels the block size of 4 no longer fits
    // either, yet the message must name the channels. Renaming a chunk to "junk" makes the walk
    // skip it, so without fmt the first thing met is the data chunk.
    const Case cases[] = {
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF WAVE"},
        {"fmt size past the end", [](Bytes& b) { PutU32(b, 16, 0x7FFFFFFFu); }, "claims"},
        {"fmt too short", [](Bytes& b) { PutU32(b, 16, 8); }, "shorter than 16"},
        {"8-bit", [](Bytes& b) { PutU16(b, 34, 8); }, "16-bit"},
        {"float format", [](Bytes& b) { PutU16(b, 20, 3); }, "not integer PCM"},
        {"three channels", [](Bytes& b) { PutU16(b, 22, 3); }, "channels"},
        {"no channels", [](Bytes& b) { PutU16(b, 22, 0); }, "channels"},
        {"rate 0", [](Bytes& b) { PutU32(b, 24, 0); }, "rate"},
        {"rate too high", [](Bytes& b) { PutU32(b, 24, 5000000); }, "rate"},
        {"block size", [](Bytes& b) { PutU16(b, 32, 6); }, "block size"},
        {"no data", [](Bytes& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no data chunk"},
        {"no fmt", [](Bytes& b) { std::memcpy(b.data() + 12, "junk", 4); }, "before any fmt"},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.mutate(bad);
        WavReadResult read = Wav::Read(bad, "bad");
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
    }
    // Two fmt chunks are refused too.
    Bytes fmt(good.begin() + 20, good.begin() + 36);
    // The fmt body is a valid one from the good file and empty data is readable by itself, which
    // leaves the repeated chunk as the reason to refuse.
    EXPECT_FALSE(Wav::Read(Form({Chunk("fmt ", fmt), Chunk("fmt ", fmt), Chunk("data", {})}), "twice").ok());
}

TEST(Wav, TheStreamingWriterFinishesAValidFileAndReadsAsEmptyUntilThen) {
    testing::TempFolder folder;
    const auto path = folder.path() / "rec.wav";
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 2, 48000));
    ASSERT_TRUE(writer.Append(std::vector<float>{0.5f, -0.5f, 1.0f, -2.0f}));
    // With a null argument this flushes all open stdio output streams, so the samples can reach
    // the file while the writer still has it open.
    std::fflush(nullptr);
    WavReadResult partial = Wav::ReadFile(path);
    ASSERT_TRUE(partial.ok()) << partial.error;  // the bytes beyond the promised size are not read
    EXPECT_EQ(partial.clip->samples(), 0);
    EXPECT_FALSE(writer.Append(std::vector<float>{0.5f}));  // half a frame
    ASSERT_TRUE(writer.Append(std::vector<std::int16_t>{7, 8}));
    // Two frames from the floats and one from the 16-bit pair: the refused half frame adds nothing
    // and does not stop later appends.
    EXPECT_EQ(writer.framesWritten(), 3);
    ASSERT_TRUE(writer.Close());
    WavReadResult read = Wav::ReadFile(path);
    ASSERT_TRUE(read.ok()) << read.error;
    const auto data = read.clip->pcm16Data();
    EXPECT_EQ(std::vector<std::int16_t>(data.begin(), data.end()),
              (std::vector<std::int16_t>{16384, -16384, 32767, -32767, 7, 8}));
    // The closed writer is used again here; Open reports a missing parent folder as a failure and
    // does not create it.
    EXPECT_FALSE(writer.Open(folder.path() / "no/such/folder/x.wav", 2, 48000));
}

}  // namespace
}  // namespace quorvel
