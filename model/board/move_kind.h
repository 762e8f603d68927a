// The ball's move kinds and the (kind, beat index) value of the mover's step event.
#pragma once

#include <cstdint>

namespace quorvel {

enum class MoveKind : std::int32_t {
    Hop = 0,         // one column forward
    Jump = 1,        // two columns forward, over the next one
    Climb = 2,       // onto the next column, one row up
    ToLauncher = 3,  // onto a launcher in the next column
    Launch = 4,      // from a launcher to its target
    Unused5 = 5,     // never produced; keeps the codes of the kinds after it
    Slide = 6,       // straight ahead from a hold block
    JumpDown = 7,    // a jump that lands lower than it started
    HopDown = 8,     // a hop that lands lower than it started
};

constexpr std::int32_t ToInt(MoveKind kind) {
    return static_cast<std::int32_t>(kind);
}

struct StepInfo {
    MoveKind kind = MoveKind::Hop;
    std::int32_t beatIndex = 0;

    constexpr StepInfo() = default;
    constexpr StepInfo(MoveKind k, std::int32_t beat) : kind(k), beatIndex(beat) {}

    // One 64-bit word: the kind in the low half, the beat index in the high half.
    constexpr std::int64_t Pack() const {
        return static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(beatIndex)) << 32) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(ToInt(kind))));
    }
    static constexpr StepInfo FromPacked(std::int64_t packed) {
        const auto bits = static_cast<std::uint64_t>(packed);
        return StepInfo(
            static_cast<MoveKind>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu))),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
    }

    friend constexpr bool operator==(StepInfo a, StepInfo b) {
        return a.kind == b.kind && a.beatIndex == b.beatIndex;
    }
};

}  // namespace quorvel
