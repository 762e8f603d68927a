// What every fuzz target shares: a check that stops the run on a broken property, so libFuzzer keeps
// the input that broke it.
#pragma once

#include <cstdlib>

namespace quorvel::fuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace quorvel::fuzz
