// AudioRing: the mixed samples between the main thread, which writes a frame's worth after each mix,
// and the sound device's thread, which pulls a small buffer at a time. One writer, one reader, no lock:
// the device never waits on a frame, and what it finds missing it plays as silence and counts.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace quorvel {

class AudioRing {
  public:
    // Room for `capacityFrames` stereo frames (rounded up to a power of two).
    explicit AudioRing(std::size_t capacityFrames, int channels = 2);

    // Writer: appends what fits; returns the frames taken.
    std::size_t Write(const float* samples, std::size_t frames);
    // Reader: fills `frames` frames, the missing ones as silence; returns the frames that were there.
    std::size_t Read(float* out, std::size_t frames);
    // Writer: forgets what waits; the reader skips it at its next pull.
    void Clear();

    // Either side may ask.
    std::size_t queuedFrames() const;
    std::size_t capacityFrames() const { return capacity_; }
    // Frames the reader has taken, the silence it was given included.
    long long framesPulled() const { return pulled_.load(std::memory_order_acquire); }
    long long framesWritten() const { return written_.load(std::memory_order_acquire); }
    // Frames the reader wanted and did not find (each a gap in the sound), and how many pulls had one.
    long long starvedFrames() const { return starvedFrames_.load(std::memory_order_relaxed); }
    long long starvedPulls() const { return starvedPulls_.load(std::memory_order_relaxed); }

  private:
    std::size_t capacity_;
    int channels_;
    std::vector<float> data_;
    std::atomic<long long> written_{0};  // total frames ever written (the writer's cursor)
    std::atomic<long long> read_{0};     // total frames ever read or skipped (the reader's cursor)
    std::atomic<long long> skipTo_{-1};  // a clear not yet seen by the reader
    std::atomic<long long> pulled_{0};
    std::atomic<long long> starvedFrames_{0};
    std::atomic<long long> starvedPulls_{0};
};

}  // namespace quorvel
