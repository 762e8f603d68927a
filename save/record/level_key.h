// LevelKey (world, level) and ScoreResult (score, tier value): pairs of ints with a packed 64-bit
// form, the first int in the low half and the second in the high half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvel {

namespace packed_pair {

// Two's-complement halves, so negative ints pack and unpack without sign smear.
constexpr std::int64_t Pack(std::int32_t low, std::int32_t high) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)));
}
constexpr std::int32_t Low(std::int64_t packed) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) & 0xFFFFFFFFu));
}
constexpr std::int32_t High(std::int64_t packed) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 32));
}

// splitmix64 finaliser over the packed form: neighbouring keys spread over the buckets.
constexpr std::size_t Hash(std::int64_t packed) {
    std::uint64_t z = static_cast<std::uint64_t>(packed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace packed_pair

// A level of the level mode, both ints counted from 0.
struct LevelKey {
    std::int32_t world = 0;
    std::int32_t level = 0;

    constexpr LevelKey() = default;
    constexpr LevelKey(std::int32_t w, std::int32_t l) : world(w), level(l) {}
    constexpr explicit LevelKey(std::int64_t packed)
        : world(packed_pair::Low(packed)), level(packed_pair::High(packed)) {}

    constexpr std::int64_t Pack() const { return packed_pair::Pack(world, level); }

    friend constexpr bool operator==(LevelKey, LevelKey) = default;
};

// One recorded run: the score results are compared by, and the value that picks its score tier.
struct ScoreResult {
    std::int32_t score = 0;
    std::int32_t tierValue = 0;

    constexpr ScoreResult() = default;
    constexpr ScoreResult(std::int32_t s, std::int32_t tier) : score(s), tierValue(tier) {}
    constexpr explicit ScoreResult(std::int64_t packed)
        : score(packed_pair::Low(packed)), tierValue(packed_pair::High(packed)) {}

    constexpr std::int64_t Pack() const { return packed_pair::Pack(score, tierValue); }

    friend constexpr bool operator==(ScoreResult, ScoreResult) = default;
};

// No run recorded yet.
inline constexpr ScoreResult kNoScoreResult{-1, -1};

struct LevelKeyHash {
    std::size_t operator()(LevelKey key) const noexcept { return packed_pair::Hash(key.Pack()); }
};

template <class Archive>
void Describe(Archive& archive, LevelKey& key) {
    archive.Member("w", key.world);
    archive.Member("l", key.level);
}

template <class Archive>
void Describe(Archive& archive, ScoreResult& result) {
    archive.Member("s", result.score);
    archive.Member("v", result.tierValue);
}

}  // namespace quorvel

template <>
struct std::hash<quorvel::LevelKey> : quorvel::LevelKeyHash {};
