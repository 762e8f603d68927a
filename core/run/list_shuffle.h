// The random helpers of generated content: a float in a range from a seeded source, and the in-place
// shuffle of a list, from a seeded source or from the engine's global random.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random/random.h"
#include "engine/random/seeded_random.h"

namespace quorvel {

struct RandomExtensions {
    // min + (max - min) * the source's next double, the double taken to float first: all in float.
    static float Range(SeededRandom& source, float min, float max) {
        const float unit = static_cast<float>(source.NextDouble());
        return min + (max - min) * unit;
    }
};

struct ListShuffle {
    // From the back: the last unshuffled slot swaps with a slot drawn in [0, n). One draw per slot
    // above the first, so the same source state always gives the same order.
    template <class T>
    static void Shuffle(std::vector<T>& list, SeededRandom& source) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            const std::size_t k = source.NextBelow(static_cast<std::uint32_t>(n));
            std::swap(list[k], list[n - 1]);
        }
    }

    // The same with the engine's global random.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            const auto k = static_cast<std::size_t>(Random::Range(0, static_cast<int>(n)));
            std::swap(list[k], list[n - 1]);
        }
    }
};

}  // namespace quorvel
