// WAV files: a bounds-checked reader for 16-bit PCM (mono or stereo, any rate) that gives an AudioClip,
// an encoder and file writer, and a streaming writer for recordings too long to hold in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace quorvel {

struct WavReadResult {
    Strong<AudioClip> clip;  // none on failure
    std::string error;       // why there is no clip; empty on success
    std::string warning;     // what did not match in a file that still read (sizes against the bytes)

    bool ok() const { return !clip.IsNull(); }
};

class Wav {
  public:
    static constexpr std::size_t kHeaderBytes = 44;
    // Larger files are refused before reading: nothing the game ships comes near it.
    static constexpr std::uintmax_t kMaxFileBytes = 1ull << 30;

    // Parses a whole file held in memory. Every size field is checked against the bytes present, so a
    // truncated, oversized or otherwise malformed file gives an error, never a read out of bounds.
    static WavReadResult Read(std::span<const std::uint8_t> bytes, std::string clipName);
    // An empty clip name takes the file name without its extension.
    static WavReadResult ReadFile(const std::filesystem::path& path, std::string clipName = {});

    // A canonical 44-byte-header file of interleaved 16-bit samples. Empty (with the reason in *error)
    // for a bad shape or more data than a WAV file can hold.
    static std::vector<std::uint8_t> Encode(int channels, int sampleRate,
                                            std::span<const std::int16_t> samples,
                                            std::string* error = nullptr);
    static bool WriteFile(const std::filesystem::path& path, int channels, int sampleRate,
                          std::span<const std::int16_t> samples, std::string* error = nullptr);
    // Float clips are converted (clamped to [-1, 1], rounded).
    static bool WriteFile(const std::filesystem::path& path, const AudioClip& clip,
                          std::string* error = nullptr);

    static std::int16_t ToPcm16(float sample);
};

// Writes a 16-bit WAV file while samples arrive; Close patches the sizes into the header. Until then the
// file reads as a valid, empty recording.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::filesystem::path& path, int channels, int sampleRate, std::string* error = nullptr);
    // Interleaved samples, a whole number of frames. False once the file failed or is full (4 GiB).
    // Allocation-free once the conversion buffer has grown to the largest block seen.
    bool Append(std::span<const float> samples);
    bool Append(std::span<const std::int16_t> samples);
    // True when the file is complete on disk. After a failed write (a full disk) the header is made to
    // match the samples that did reach the disk and the reason comes back in *error; a file whose
    // header cannot be fixed is removed. Closing a closed writer does nothing and returns true.
    bool Close(std::string* error = nullptr);

    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    long long framesWritten() const { return static_cast<long long>(dataBytes_ / blockAlign()); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::uint32_t blockAlign() const { return static_cast<std::uint32_t>(channels_) * 2u; }
    bool WriteRaw(const void* data, std::size_t bytes);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int channels_ = 1;
    int sampleRate_ = 0;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
    int writeErrno_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace quorvel
