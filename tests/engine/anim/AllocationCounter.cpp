/*
 * Replaces the global operator new and delete with malloc and free, adding one to a shared counter
 * for each call to new while counting is switched on.
 */
#include "tests/engine/anim/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace AnimAllocationTest {
volatile bool Counting = false;
volatile long Allocations = 0;
} // namespace AnimAllocationTest

void* operator new(std::size_t size) {
    if (AnimAllocationTest::Counting) {
        AnimAllocationTest::Allocations = AnimAllocationTest::Allocations + 1;
    }
    // malloc(0) may return null, which would end in bad_alloc here, so a request for 0 bytes takes
    // 1.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
