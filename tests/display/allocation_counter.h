#pragma once
// The test program replaces the global operator new and delete with counting versions
// (allocation_counter.cpp): tests compare the count before and after the code under test.

namespace glintdeck::test {

// Allocations made by operator new (every form) since the program started.
long allocation_count();

}  // namespace glintdeck::test
