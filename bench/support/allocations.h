#pragma once
// Counts every heap allocation of the benchmark program: the global operator new is
// replaced in allocations.cpp, linked into each benchmark program that includes this.

#include <cstddef>

namespace bench {

// Allocations made since the program began; a benchmark reads it before and after.
std::size_t Allocations();
// Counts one allocation made outside operator new (a library's own allocator hook).
void CountAllocation();

}  // namespace bench
