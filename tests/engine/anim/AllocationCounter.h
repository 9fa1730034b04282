#pragma once
// This test binary replaces the global operator new (AllocationCounter.cpp, its own translation unit
// so that the replacement is never inlined next to its callers) to count heap allocations.

namespace AnimAllocationTest {
// External linkage on purpose: the optimiser must assume the code under test reads them.
extern volatile bool Counting;
extern volatile long Allocations;
} // namespace AnimAllocationTest
