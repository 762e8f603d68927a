// WAV reading (chunk walk with every size checked against the bytes present), encoding and writing.
#include "engine/audio/wav.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/io/files.h"

namespace quorvel {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible header that means plain integer PCM.
constexpr std::uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The size field at byte 4 is 32 bits wide and also counts the 36 header bytes after it, so the
// writers below accept at most 4294967295 - 36 = 4294967259 bytes of samples.
constexpr std::uint64_t kMaxRiffPayload = 0xFFFFFFFFull;

// Built byte by byte, low byte first, so it needs no alignment and gives the same value on any
// host: the bytes 34 12 read as 0x1234.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Compares exactly four bytes, so the caller must already know that four are there.
bool IsTag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}
// A chunk id for an error message; anything unprintable shows as hex.
std::string TagText(const std::uint8_t* p) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7F) {
            text += static_cast<char>(p[i]);
        } else {
            static const char* digits = "0123456789abcdef";
            text += "\\x";
            text += digits[p[i] >> 4];
            text += digits[p[i] & 15];
        }
    }
    return text;
}

// A failed read carries a null clip and the reason; no warning goes with it.
WavReadResult Fail(std::string why) {
    return {Strong<AudioClip>(), std::move(why)};
}

// Fills the 44 bytes in front of the samples. The caller keeps dataBytes within kMaxRiffPayload -
// 36, or the sum at byte 4 would wrap. WavWriter::Close patches the two sizes later at the same
// offsets, 4 and 40, so the layout must stay in step with it.
void Header(std::uint8_t* h, int channels, int sampleRate, std::uint32_t dataBytes) {
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2u;
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, 36u + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, kFormatPcm);
    PutU16(h + 22, static_cast<std::uint16_t>(channels));
    PutU32(h + 24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 48000 Hz stereo gives 48000 * 4 = 192000.
    PutU32(h + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutU16(h + 32, static_cast<std::uint16_t>(blockAlign));
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
}

// Checked before any header is made, by Encode and WavWriter::Open alike. A null error pointer is
// allowed and only loses the text.
bool ValidWriteShape(int channels, int sampleRate, std::string* error) {
    std::string why;
    if (channels < 1 || channels > AudioClip::kMaxChannels)
        why = "a WAV file cannot have " + std::to_string(channels) + " channels";
    else if (sampleRate < 1 || sampleRate > AudioClip::kMaxFrequency)
        why = "a WAV file cannot have a rate of " + std::to_string(sampleRate) + " Hz";
    if (why.empty()) return true;
    if (error) *error = why;
    return false;
}

}  // namespace

std::int16_t Wav::ToPcm16(float sample) {
    // NaN is the one value unequal to itself. It has to go first, because it would pass both range
    // tests below and reach the integer conversion.
    if (!(sample == sample)) return 0;  // NaN
    if (sample >= 1.0f) return 32767;
    // The scale is 32767 on both sides, so +1 and -1 come out equally large and -32768 is never
    // produced.
    if (sample <= -1.0f) return -32767;
    return static_cast<std::int16_t>(std::lrintf(sample * 32767.0f));
}

// Walks the chunks up to the first data chunk, then checks the format as a whole and copies the
// samples out. Damage that still leaves usable samples becomes a warning, joined by "; "; anything
// else fails with a null clip.
WavReadResult Wav::Read(std::span<const std::uint8_t> bytes, std::string clipName) {
    const std::uint8_t* b = bytes.data();
    const std::uint64_t size = bytes.size();
    if (size < 12)
        return Fail("the file is too short for a RIFF header (" + std::to_string(size) + " bytes)");
    if (!IsTag(b, "RIFF") || !IsTag(b + 8, "WAVE")) return Fail("not a RIFF WAVE file");
    std::string warning;
    auto warn = [&](const std::string& what) {
        if (!warning.empty()) warning += "; ";
        warning += what;
    };
    // Sizes that disagree with the bytes (a header written before its stream ended, a cut file) are
    // read as far as the bytes go, as other tools read them.
    std::uint64_t riffEnd = 8ull + U32(b + 4);
    if (riffEnd > size) {
        warn("the header promises " + std::to_string(riffEnd) + " bytes but the file has " +
             std::to_string(size) + "; reading what is there");
        riffEnd = size;
    } else if (riffEnd < 12) {
        warn("the RIFF size is too small to hold a WAVE form; reading the whole file");
        riffEnd = size;
    }

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::uint64_t dataBytes = 0;

    // Bytes past the RIFF size (or a stub too short for a chunk header) are not part of the form.
    std::uint64_t pos = 12;
    // With eight bytes known to be present, the id and size can be read and riffEnd - body below
    // cannot go under zero. The walk ends at the first data chunk, so whatever follows it is not
    // looked at.
    while (!data && pos + 8 <= riffEnd) {
        const std::uint8_t* chunk = b + pos;
        std::uint64_t chunkSize = U32(chunk + 4);
        const std::uint64_t body = pos + 8;
        if (chunkSize > riffEnd - body) {
            // Only a data chunk whose format is already known may be cut short. Any other
            // oversized chunk hides where the next one starts, so the walk cannot go on.
            if (!IsTag(chunk, "data") || !haveFormat)
                return Fail("chunk '" + TagText(chunk) + "' claims " + std::to_string(chunkSize) +
                            " bytes but only " + std::to_string(riffEnd - body) + " follow");
            warn("the data chunk claims " + std::to_string(chunkSize) + " bytes but only " +
                 std::to_string(riffEnd - body) + " follow; reading those");
            // For example, a 1044-byte file whose samples start at byte 44 and whose data chunk
            // claims 0xFFFFFFFF is read as 1000 bytes.
            chunkSize = riffEnd - body;
        }
        if (IsTag(chunk, "fmt ")) {
            if (haveFormat) return Fail("the file has two fmt chunks");
            if (chunkSize < 16)
                return Fail("the fmt chunk is " + std::to_string(chunkSize) + " bytes, shorter than 16");
            const std::uint8_t* f = b + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                // The sub-format fills bytes 24 to 39 of the chunk, so 40 bytes must be present
                // before the compare below.
                if (chunkSize < 40 || U16(f + 16) < 22)
                    return Fail("the extensible fmt chunk is too short for its sub-format");
                if (std::memcmp(f + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0)
                    return Fail("the extensible sub-format is not integer PCM");
                // From here the file is treated like a plain PCM one, and the format test after
                // the walk needs just one case.
                format = kFormatPcm;
            }
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat) return Fail("the data chunk comes before any fmt chunk");
            data = b + body;
            dataBytes = chunkSize;
        }
        // A 5-byte chunk at 12 has its body at 20, and the next chunk starts at 26. The pad may
        // carry pos one past riffEnd, which simply ends the loop.
        pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to an even size
    }
    if (!haveFormat) return Fail("the file has no fmt chunk");
    if (!data) return Fail("the file has no data chunk");
    if (format != kFormatPcm) return Fail("format " + std::to_string(format) + " is not integer PCM");
    if (bits != 16)
        return Fail("only 16-bit samples are read; this file has " + std::to_string(bits) + "-bit");
    if (channels != 1 && channels != 2)
        return Fail("only mono and stereo are read; this file has " + std::to_string(channels) + " channels");
    if (rate < 1 || rate > static_cast<std::uint32_t>(AudioClip::kMaxFrequency))
        return Fail("a sample rate of " + std::to_string(rate) + " Hz is out of range");
    // Channels are 1 or 2 by now, so this leaves a block size of 2 or 4 and the divisions below
    // cannot be by zero.
    if (blockAlign != channels * 2)
        return Fail("the block size " + std::to_string(blockAlign) + " does not match " +
                    std::to_string(channels) + " channels of 16 bits");
    if (dataBytes % blockAlign != 0) {
        warn("the data chunk (" + std::to_string(dataBytes) +
             " bytes) is not a whole number of frames; the last part frame is dropped");
        // In stereo 1003 bytes become 1000, which is 250 frames.
        dataBytes -= dataBytes % blockAlign;
    }
    // Frames are held to the range of int.
    if (dataBytes / blockAlign > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return Fail("the file has too many frames");

    // dataBytes is a multiple of 2 or 4 here, so the halving loses nothing.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(dataBytes / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(U16(data + 2 * i));
    Strong<AudioClip> clip =
        AudioClip::FromPcm16(std::move(clipName), channels, static_cast<int>(rate), std::move(samples));
    if (clip.IsNull()) return Fail("the samples do not make a clip");
    return {clip, {}, warning};
}

// Adds the quoted path to every error and warning, which Read cannot do as it sees only bytes.
WavReadResult Wav::ReadFile(const std::filesystem::path& path, std::string clipName) {
    // Built by appending: g++ 12 misreads `"literal" + temporary` chains here as overlapping copies.
    std::string quoted = "'";
    quoted += path.string();
    quoted += "'";
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("cannot open " + quoted + ": " + ec.message());
    if (size > kMaxFileBytes)
        return Fail(quoted + " is " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(kMaxFileBytes) + " a sound may have");
    std::string why;
    // The limit is passed again because the file may have grown since its size was taken.
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(path, kMaxFileBytes, &why);
    if (!bytes) return Fail("cannot read " + quoted + ": " + why);
    // An unnamed clip takes the file name without its extension: "step.wav" gives "step".
    if (clipName.empty()) clipName = path.stem().string();
    WavReadResult result = Read(*bytes, std::move(clipName));
    if (!result.ok()) result.error = quoted + ": " + result.error;
    if (!result.warning.empty()) result.warning = quoted + ": " + result.warning;
    return result;
}

// An empty vector means failure and nothing else: with no samples at all, the result still holds
// the header.
std::vector<std::uint8_t> Wav::Encode(int channels, int sampleRate, std::span<const std::int16_t> samples,
                                      std::string* error) {
    if (!ValidWriteShape(channels, sampleRate, error)) return {};
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        if (error) *error = std::to_string(samples.size()) + " samples are not a whole number of frames";
        return {};
    }
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(samples.size()) * 2u;
    if (dataBytes > kMaxRiffPayload - 36) {
        if (error) *error = "too much audio for one WAV file";
        return {};
    }
    std::vector<std::uint8_t> out(kHeaderBytes + static_cast<std::size_t>(dataBytes));
    Header(out.data(), channels, sampleRate, static_cast<std::uint32_t>(dataBytes));
    std::uint8_t* p = out.data() + kHeaderBytes;
    for (std::int16_t s : samples) {
        PutU16(p, static_cast<std::uint16_t>(s));
        p += 2;
    }
    return out;
}

bool Wav::WriteFile(const std::filesystem::path& path, int channels, int sampleRate,
                    std::span<const std::int16_t> samples, std::string* error) {
    std::vector<std::uint8_t> bytes = Encode(channels, sampleRate, samples, error);
    // Encode has already filled in the error.
    if (bytes.empty()) return false;
    if (!Files::WriteAllBytes(path, bytes)) {
        if (error) *error = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

bool Wav::WriteFile(const std::filesystem::path& path, const AudioClip& clip, std::string* error) {
    // 16-bit clips are written as they are; only float clips go through ToPcm16.
    if (clip.format() == AudioSampleFormat::Pcm16)
        return WriteFile(path, clip.channels(), clip.frequency(), clip.pcm16Data(), error);
    std::vector<std::int16_t> converted;
    converted.reserve(clip.floatData().size());
    for (float s : clip.floatData())
        converted.push_back(ToPcm16(s));
    return WriteFile(path, clip.channels(), clip.frequency(), converted, error);
}

// --- streaming writer ----------------------------------------------------------------------------

WavWriter::~WavWriter() {
    // An error is dropped here, so an owner that wants to know whether the file is whole calls
    // Close itself first.
    Close();
}

// A recording still open is finished first and its result dropped. Whenever this returns false,
// file_ is null, so Append refuses and Close has nothing to do.
bool WavWriter::Open(const std::filesystem::path& path, int channels, int sampleRate, std::string* error) {
    Close();
    failed_ = false;
    dataBytes_ = 0;
    if (!ValidWriteShape(channels, sampleRate, error)) return false;
    channels_ = channels;
    sampleRate_ = sampleRate;
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error) *error = "cannot create '" + path.string() + "'";
        return false;
    }
    std::uint8_t header[Wav::kHeaderBytes];
    // Both sizes start out for zero samples; Close writes the real ones once the length is known.
    Header(header, channels_, sampleRate_, 0);
    if (!WriteRaw(header, sizeof header)) {
        if (error) *error = "cannot write '" + path.string() + "'";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool WavWriter::WriteRaw(const void* data, std::size_t bytes) {
    if (!file_ || failed_) return false;
    if (bytes && std::fwrite(data, 1, bytes, file_) != bytes) {
        // Failure sticks until the next Open: nothing is written after a short write, so the file
        // never has a gap with later samples behind it.
        failed_ = true;
        // Saved at once, since later library calls may change errno before Close builds its
        // message.
        writeErrno_ = errno;
    }
    return !failed_;
}

bool WavWriter::Append(std::span<const std::int16_t> samples) {
    if (!file_ || failed_) return false;
    // A part frame is refused whole but does not set failed_, so the writer can still be used.
    // Letting it in would swap the channels of everything after it.
    if (samples.size() % static_cast<std::size_t>(channels_) != 0) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(samples.size()) * 2u;
    if (dataBytes_ + bytes > kMaxRiffPayload - 36) {
        failed_ = true;  // full: what is written stays a valid file once closed
        return false;
    }
    // The buffer only grows, so blocks of a steady size allocate once. It may be longer than this
    // block, which is why the write below passes bytes and not its size.
    if (scratch_.size() < bytes) scratch_.resize(static_cast<std::size_t>(bytes));
    std::uint8_t* p = scratch_.data();
    for (std::int16_t s : samples) {
        PutU16(p, static_cast<std::uint16_t>(s));
        p += 2;
    }
    if (!WriteRaw(scratch_.data(), static_cast<std::size_t>(bytes))) return false;
    // Counted only after a successful write, so dataBytes_ stays a whole number of frames.
    dataBytes_ += bytes;
    return true;
}

// The same path as the 16-bit overload, converting straight into the scratch bytes without a
// second buffer.
bool WavWriter::Append(std::span<const float> samples) {
    if (!file_ || failed_) return false;
    if (samples.size() % static_cast<std::size_t>(channels_) != 0) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(samples.size()) * 2u;
    if (dataBytes_ + bytes > kMaxRiffPayload - 36) {
        failed_ = true;
        return false;
    }
    if (scratch_.size() < bytes) scratch_.resize(static_cast<std::size_t>(bytes));
    std::uint8_t* p = scratch_.data();
    for (float s : samples) {
        PutU16(p, static_cast<std::uint16_t>(Wav::ToPcm16(s)));
        p += 2;
    }
    if (!WriteRaw(scratch_.data(), static_cast<std::size_t>(bytes))) return false;
    dataBytes_ += bytes;
    return true;
}

// Finishes the file in order: flush, settle how much audio it holds, patch both sizes, close. It
// returns true only for a whole recording, or when no file is open. A short one is kept with a
// header that matches it, and one whose header cannot be finished is deleted.
bool WavWriter::Close(std::string* error) {
    if (!file_) return true;
    // What the buffer still holds reaches the disk now, or never: a full disk fails here too.
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && !failed_;
    // The header tells the truth about the samples that are on disk: after a failed write that is
    // what the file holds, whole frames only.
    std::uint64_t onDisk = dataBytes_;
    if (!ok) {
        struct stat st {};
        // The flush may have written only part of what was buffered, so the length comes from the
        // file itself.
        onDisk = ::fstat(::fileno(file_), &st) == 0 && st.st_size > static_cast<off_t>(Wav::kHeaderBytes)
                     ? static_cast<std::uint64_t>(st.st_size) - Wav::kHeaderBytes
                     : 0;
        // With 4-byte frames, a file of 1047 bytes has 1003 after the header; 1000 count, and the
        // cut below leaves 1044.
        onDisk -= onDisk % blockAlign();
        // Clears the stream's error flag, which otherwise stays set, before the header is patched
        // through the same stream.
        std::clearerr(file_);
    }
    std::uint8_t size[4];
    PutU32(size, static_cast<std::uint32_t>(36u + onDisk));
    bool patched = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
    PutU32(size, static_cast<std::uint32_t>(onDisk));
    patched = patched && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
    // Drops the part frame behind the last whole one. The patched sizes may still be in the
    // stream's buffer, but they lie in the header, ahead of the cut.
    if (!ok && patched)
        patched = ::ftruncate(::fileno(file_), static_cast<off_t>(Wav::kHeaderBytes + onDisk)) == 0;
    // The call stands before the && so that it runs even after a failed patch; the same order
    // below makes sure the file is closed.
    patched = std::fflush(file_) == 0 && patched;
    patched = (std::fclose(file_) == 0) && patched;
    file_ = nullptr;
    if (ok && patched) return true;
    std::string why;
    if (!patched) {
        // A header that claims no data (or the wrong amount) is worse than no file.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        why = "cannot finish '" + path_.string() + "'; the file is removed";
    } else {
        // Frames over rate gives the length: 480000 bytes of 48 kHz stereo are 120000 frames, or
        // 2.5 s.
        why = "the recording '" + path_.string() + "' could not be written whole (" +
              (writeErrno_ ? std::string(std::strerror(writeErrno_)) : std::string("write error")) +
              "); it ends after " + std::to_string(static_cast<double>(onDisk / blockAlign()) / sampleRate_) +
              " s";
    }
    if (error) *error = why;
    return false;
}

}  // namespace quorvel
