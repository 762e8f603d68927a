// AudioRing: order kept across the wrap, what does not fit refused, a short pull padded with silence and
// counted, a clear skipped by the reader, and one writer and one reader on two threads.
#include "engine/audio/audio_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Stereo frames whose left sample counts up from `first` and whose right one is its negative.
std::vector<float> Counting(long long first, std::size_t frames) {
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<float>(first + static_cast<long long>(i));
        out[2 * i + 1] = -out[2 * i];
    }
    return out;
}

TEST(AudioRingTest, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
    AudioRing ring(6);  // rounded up to 8
    ASSERT_EQ(ring.capacityFrames(), 8u);
    std::vector<float> out(2 * 8);
    long long next = 0, expected = 0;
    // Writes of 5 and reads of 3 walk the cursors round the buffer several times.
    for (int round = 0; round < 6; ++round) {
        const std::vector<float> in = Counting(next, 5);
        const std::size_t room = 8 - ring.queuedFrames();
        const std::size_t taken = ring.Write(in.data(), 5);
        EXPECT_EQ(taken, std::min<std::size_t>(5, room));
        next += static_cast<long long>(taken);
        const std::size_t got = ring.Read(out.data(), 3);
        ASSERT_EQ(got, 3u);
        for (std::size_t i = 0; i < got; ++i, ++expected) {
            EXPECT_EQ(out[2 * i], static_cast<float>(expected)) << "round " << round;
            EXPECT_EQ(out[2 * i + 1], -static_cast<float>(expected));
        }
    }
    EXPECT_EQ(ring.starvedPulls(), 0);
    // Full: nothing more is taken until the reader makes room.
    const std::vector<float> more = Counting(next, 8);
    ring.Write(more.data(), 8);
    EXPECT_EQ(ring.queuedFrames(), 8u);
    EXPECT_EQ(ring.Write(more.data(), 1), 0u);
}

TEST(AudioRingTest, AShortPullIsPaddedWithSilenceAndCountedAndAClearIsSkipped) {
    AudioRing ring(16);
    const std::vector<float> in = Counting(1, 3);
    ring.Write(in.data(), 3);
    std::vector<float> out(2 * 5, 7.0f);
    EXPECT_EQ(ring.Read(out.data(), 5), 3u);
    EXPECT_EQ(out[4], 3.0f);
    for (std::size_t i = 6; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0.0f);
    EXPECT_EQ(ring.starvedFrames(), 2);
    EXPECT_EQ(ring.starvedPulls(), 1);
    EXPECT_EQ(ring.framesPulled(), 5);

    // What waited before a clear is never read; what came after it is.
    ring.Write(in.data(), 3);
    ring.Clear();
    EXPECT_EQ(ring.queuedFrames(), 0u);
    const std::vector<float> after = Counting(100, 2);
    ring.Write(after.data(), 2);
    EXPECT_EQ(ring.Read(out.data(), 2), 2u);
    EXPECT_EQ(out[0], 100.0f);
    EXPECT_EQ(out[2], 101.0f);
}

// The writer fills in uneven pieces while the reader drains in others: every frame arrives once, in
// order, whole (a torn frame would show a right sample that is not the left one's negative).
TEST(AudioRingTest, OneWriterAndOneReaderOnTwoThreadsLoseNothing) {
    constexpr long long kFrames = 200000;
    AudioRing ring(256);
    std::thread writer([&] {
        long long next = 0;
        std::vector<float> piece;
        for (std::size_t size = 1; next < kFrames; size = size % 97 + 1) {
            const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(kFrames - next));
            piece = Counting(next, n);
            std::size_t done = 0;
            while (done < n) {
                done += ring.Write(piece.data() + 2 * done, n - done);
                if (done < n) std::this_thread::yield();
            }
            next += static_cast<long long>(n);
        }
    });
    long long expected = 0;
    bool inOrder = true;
    std::vector<float> out(2 * 64);
    for (std::size_t size = 1; expected < kFrames && inOrder; size = size % 61 + 1) {
        const std::size_t available = ring.queuedFrames();
        if (available == 0) {
            std::this_thread::yield();
            continue;
        }
        const std::size_t n = std::min(size, available);
        ASSERT_EQ(ring.Read(out.data(), n), n);
        for (std::size_t i = 0; i < n; ++i, ++expected)
            inOrder = inOrder && out[2 * i] == static_cast<float>(expected) && out[2 * i + 1] == -out[2 * i];
    }
    writer.join();
    EXPECT_TRUE(inOrder) << "broken at frame " << expected;
    EXPECT_EQ(expected, kFrames);
    EXPECT_EQ(ring.starvedPulls(), 0);
}

}  // namespace
}  // namespace quorvel
