// ClampedAdd: counter arithmetic of the saved record that stops at the int range instead of
// overflowing (a huge reward or price must not wrap a balance around).
#pragma once

#include <cstdint>
#include <limits>

namespace quorvel {

constexpr std::int32_t ClampedAdd(std::int32_t value, std::int64_t n) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + n;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace quorvel
