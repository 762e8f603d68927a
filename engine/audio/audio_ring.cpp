// AudioRing: two ever-growing cursors over a power-of-two buffer; each side publishes its own.
#include "engine/audio/audio_ring.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {
// Carries interleaved float frames from one writing thread to one reading thread without a lock.
// Write copies samples in and then publishes its cursor; Read copies samples out and then
// publishes its own. The cursors count frames since the start and are never wrapped; masking them
// with the power-of-two capacity gives the buffer position. Clear only leaves a skip target, which
// the next Read applies.
std::size_t PowerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
}  // namespace

// A request for 1000 frames gives 1024; 0 or 1 gives 2. The size of data_ is derived from
// capacity_, so capacity_ has to stay declared before it.
AudioRing::AudioRing(std::size_t capacityFrames, int channels)
    : capacity_(PowerOfTwoAtLeast(std::max<std::size_t>(capacityFrames, 2))),
      channels_(channels),
      data_(capacity_ * static_cast<std::size_t>(channels), 0.0f) {}

std::size_t AudioRing::queuedFrames() const {
    const long long w = written_.load(std::memory_order_acquire);
    const long long skip = skipTo_.load(std::memory_order_acquire);
    const long long queued = w - std::max(read_.load(std::memory_order_acquire), skip);
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

std::size_t AudioRing::Write(const float* samples, std::size_t frames) {
    const long long w = written_.load(std::memory_order_relaxed);
    const long long r = read_.load(std::memory_order_acquire);
    // Measured from read_, not from a pending skip: cleared frames keep their space until the next
    // pull, as the reader may still be copying them.
    const std::size_t room = capacity_ - static_cast<std::size_t>(std::max(0LL, w - r));
    const std::size_t n = std::min(frames, room);
    const std::size_t ch = static_cast<std::size_t>(channels_);
    const std::size_t at = static_cast<std::size_t>(w) & (capacity_ - 1);
    // With capacity 8, w = 14 and n = 5, at is 6: 2 frames go to the end and 3 to the front.
    const std::size_t first = std::min(n, capacity_ - at);
    std::memcpy(data_.data() + at * ch, samples, first * ch * sizeof(float));
    std::memcpy(data_.data(), samples + first * ch, (n - first) * ch * sizeof(float));
    // Stored after the copies with release order, so a reader that sees the new cursor also sees
    // the samples.
    written_.store(w + static_cast<long long>(n), std::memory_order_release);
    return n;
}

std::size_t AudioRing::Read(float* out, std::size_t frames) {
    long long r = read_.load(std::memory_order_relaxed);
    const long long w = written_.load(std::memory_order_acquire);
    // A clear asked by the writer: the reader skips, so only one side ever moves its cursor.
    const long long skip = skipTo_.exchange(-1, std::memory_order_acq_rel);
    // The skip may be newer than the w loaded above; the min keeps r within what this pull has
    // acquired.
    if (skip > r) r = std::min(skip, w);
    const std::size_t n = std::min(frames, static_cast<std::size_t>(std::max(0LL, w - r)));
    const std::size_t ch = static_cast<std::size_t>(channels_);
    const std::size_t at = static_cast<std::size_t>(r) & (capacity_ - 1);
    const std::size_t first = std::min(n, capacity_ - at);
    std::memcpy(out, data_.data() + at * ch, first * ch * sizeof(float));
    std::memcpy(out + first * ch, data_.data(), (n - first) * ch * sizeof(float));
    if (n < frames) {
        std::memset(out + n * ch, 0, (frames - n) * ch * sizeof(float));
        starvedFrames_.fetch_add(static_cast<long long>(frames - n), std::memory_order_relaxed);
        starvedPulls_.fetch_add(1, std::memory_order_relaxed);
    }
    read_.store(r + static_cast<long long>(n), std::memory_order_release);
    pulled_.fetch_add(static_cast<long long>(frames), std::memory_order_release);
    return n;
}

void AudioRing::Clear() {
    skipTo_.store(written_.load(std::memory_order_relaxed), std::memory_order_release);
}

}  // namespace quorvel
