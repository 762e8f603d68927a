// GridPoint: a board position (x column in the direction of travel, y row counted upward),
// with its packed 64-bit form and hashing for the board's tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvel {

struct GridPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr GridPoint() = default;
    constexpr GridPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}

    friend constexpr bool operator==(GridPoint a, GridPoint b) { return a.x == b.x && a.y == b.y; }
    friend constexpr GridPoint operator+(GridPoint a, GridPoint b) {
        // Wrap like the 32-bit arithmetic of the saved data instead of overflowing.
        return GridPoint(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(a.x) + static_cast<std::uint32_t>(b.x)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(a.y) + static_cast<std::uint32_t>(b.y)));
    }

    // Packed form used by scene arguments and saved records: x in the low 32 bits, y in the high.
    constexpr std::int64_t Pack() const {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                                         static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)));
    }
    static constexpr GridPoint FromPacked(std::int64_t packed) {
        const auto bits = static_cast<std::uint64_t>(packed);
        return GridPoint(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu)),
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
    }

    // Log text, "(x, y)".
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

struct GridPointHash {
    std::size_t operator()(GridPoint p) const noexcept {
        // splitmix64 finaliser: neighbouring points spread over the buckets.
        std::uint64_t z = static_cast<std::uint64_t>(p.Pack()) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(z ^ (z >> 31));
    }
};

// Serializer description (see platform/serializer): a point is the object {"x", "y"}.
template <class Archive>
void Describe(Archive& archive, GridPoint& point) {
    archive.Member("x", point.x);
    archive.Member("y", point.y);
}

}  // namespace quorvel

template <>
struct std::hash<quorvel::GridPoint> : quorvel::GridPointHash {};
