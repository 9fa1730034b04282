#pragma once
// Counts heap allocations in a test binary that links quorvel_test_alloc, which replaces every
// global operator new and delete. Measure a difference:
//
//   const long before = Quorvel::Testing::AllocationCount();
//   RunSteadyFrames();
//   EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);

namespace Quorvel::Testing {

// Calls of any form of operator new since the process started.
long AllocationCount();

} // namespace Quorvel::Testing
