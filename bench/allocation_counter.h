#pragma once
// Counts every heap allocation of the benchmark program, so that a benchmark can report
// how many its measured loop made (the drawing and transform paths must make none).
// Include in exactly one translation unit of a benchmark program: it replaces the global
// operator new and delete (every unaligned form, so that each pair meets in malloc/free).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace glintdeck::bench {

inline std::atomic<long> allocation_count{0};

[[gnu::noinline]] inline void* counted_malloc(std::size_t size) noexcept {
    allocation_count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] inline void counted_free(void* p) noexcept {
    std::free(p);
}

}  // namespace glintdeck::bench

void* operator new(std::size_t size) {
    if (void* p = glintdeck::bench::counted_malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = glintdeck::bench::counted_malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return glintdeck::bench::counted_malloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return glintdeck::bench::counted_malloc(size);
}
void operator delete(void* p) noexcept {
    glintdeck::bench::counted_free(p);
}
void operator delete[](void* p) noexcept {
    glintdeck::bench::counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    glintdeck::bench::counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    glintdeck::bench::counted_free(p);
}
