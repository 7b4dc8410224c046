#pragma once
// Counts every heap allocation of a program that links the counting allocation functions
// (the glintdeck_allocation_counter object library replaces the global operator new and
// delete). Tests and benchmarks compare the count before and after the code that must
// not allocate.

#include <cstdint>

namespace glintdeck::test {

// Allocations made through any form of operator new since the program started.
uint64_t allocation_count();

}  // namespace glintdeck::test
