// FramePool: size classes of 64 bytes, each a singly linked list threaded through its free blocks.
#include "engine/coroutine/frame_pool.h"

#include <cstdint>

namespace quorvel {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = FramePool::kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* heads[kClasses] = {};
};

Lists& ThreadLists() {
    // The blocks stay reachable from here for the thread's life; they are reused, never returned.
    thread_local Lists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    FreeBlock*& head = ThreadLists().heads[c];
    if (head) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    return ::operator new((c + 1) * kGrain);
}

void FramePool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = ThreadLists().heads[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

}  // namespace quorvel
