#pragma once
// Large arrays whose memory is reserved at start but becomes resident only as it is used.
// calloc maps fresh zero pages from the system for a large block instead of writing them
// (as new T[n]() would, every byte at start), so a history of ten minutes costs memory
// for the minutes it has kept so far. The element type must be one whose objects may live
// in memory from calloc: an implicit-lifetime aggregate, trivially copyable, with all
// bytes zero as its starting state or set by the caller before use.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace glintdeck {

struct FreeUntouched {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using UntouchedArray = std::unique_ptr<T[], FreeUntouched>;

template <class T>
UntouchedArray<T> make_untouched_array(size_t count) {
    static_assert(std::is_aggregate_v<T> && std::is_trivially_destructible_v<T> &&
                  std::is_trivially_copyable_v<T>);
    void* block = std::calloc(count, sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return UntouchedArray<T>(static_cast<T*>(block));
}

}  // namespace glintdeck
