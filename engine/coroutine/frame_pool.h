// A free list of small blocks by size class, for what a routine is made of (its frame, its scheduler
// record): a routine started on every beat then allocates nothing once the pool is warm. Each thread
// has its own lists; a block goes back to the thread that frees it.
#pragma once

#include <cstddef>
#include <new>

namespace quorvel {

class FramePool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
    // Blocks of at most this many bytes are pooled; larger ones come from the heap each time.
    static constexpr std::size_t kLargest = 4096;
};

// For std::allocate_shared: the control block and the object from the pool.
template <class T>
struct FramePoolAllocator {
    using value_type = T;
    FramePoolAllocator() = default;
    template <class U>
    FramePoolAllocator(const FramePoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const FramePoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace quorvel
