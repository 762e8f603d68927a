// Fuzz target: arbitrary bytes as a WAV file. A file that reads must give a clip of the shape it
// claims, and that clip encoded again must read back to the same samples.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/wav.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Check;
    WavReadResult read = Wav::Read(std::span(data, size), "fuzz");
    Check(read.ok() != !read.error.empty());
    if (!read.ok()) return 0;

    const AudioClip& clip = *read.clip;
    Check(clip.channels() == 1 || clip.channels() == 2);
    Check(clip.frequency() >= 1 && clip.frequency() <= AudioClip::kMaxFrequency);
    Check(clip.pcm16Data().size() == static_cast<std::size_t>(clip.samples()) * clip.channels());
    Check(clip.pcm16Data().size() * 2 <= size);

    const std::vector<std::uint8_t> again = Wav::Encode(clip.channels(), clip.frequency(), clip.pcm16Data());
    WavReadResult back = Wav::Read(again, "again");
    Check(back.ok());
    Check(back.clip->channels() == clip.channels() && back.clip->frequency() == clip.frequency());
    const auto a = clip.pcm16Data();
    const auto b = back.clip->pcm16Data();
    Check(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        Check(a[i] == b[i]);
    return 0;
}
