/*
 * Replaces the global allocation operators so that heap requests pass through one counter. The new
 * operators go to Acquire or AcquireAligned, which count and then allocate; the deletes share
 * Release and leave the count alone, so it never falls.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// Out of line so the compiler never sees malloc and free meet a new-expression: it would warn of
// a mismatched pair that is in fact ours on both sides.
[[gnu::noinline]] void* Acquire(std::size_t size) {
    // Counted before the attempt, so a request that ends in bad_alloc counts too. Relaxed order
    // suffices because no other data is published through the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure here, so an empty request takes one
    // byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* AcquireAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at 32 become 71
    // / 32 * 32 = 64. Size 0 stays 0 and takes one full alignment instead.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* memory = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return memory;
    throw std::bad_alloc();
}

// free accepts null and memory from both malloc and aligned_alloc, so the deletes can ignore size
// and alignment.
[[gnu::noinline]] void Release(void* memory) noexcept { std::free(memory); }

} // namespace

namespace Quorvel::Testing {
long AllocationCount() { return allocations.load(std::memory_order_relaxed); }
} // namespace Quorvel::Testing

void* operator new(std::size_t size) { return Acquire(size); }
void* operator new[](std::size_t size) { return Acquire(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AcquireAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AcquireAligned(size, align); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
