// Counts every heap allocation of the benchmark program (include it in exactly one file of a program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace quorvel::bench {
inline std::atomic<long long> allocations{0};
}  // namespace quorvel::bench

void* operator new(std::size_t size) {
    quorvel::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
