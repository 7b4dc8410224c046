#pragma once
// Every heap allocation of test_link is counted: the global allocation functions are
// replaced in heap_counter.cpp.

#include <cstddef>

namespace glintdeck::test {

size_t heap_allocations();

}  // namespace glintdeck::test
