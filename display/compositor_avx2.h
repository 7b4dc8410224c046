#pragma once
// The compositor's band with AVX2, for processors that have it: eight pixels at a time
// expanded from the bit planes of their owners' places and looked up in the band's
// colours with one permutation, each pixel written once. Used by display/compositor.cpp.

#include <cstdint>

namespace glintdeck::compositor_avx2 {

// A band of six rows of the committed layers, lowest number first.
struct Stack {
    const uint8_t* const* slots;  // each layer's 40-byte rows
    const uint32_t* colours;
    int count;
    bool fill;            // unowned pixels take `background`; else they keep the surface's
    uint32_t background;  // with fill
};

inline constexpr int kBandRows = 6;

// True when this processor runs the band below.
bool available();

// Rows first_row .. first_row + 5 into `out` (its first row is first_row, rows `stride`
// pixels apart). False, with nothing written, when more than 15 layers have pixels in the
// band: four bit planes name 15 owners beside "none".
bool composite_band(const Stack& stack, int first_row, uint32_t* out, int stride);

}  // namespace glintdeck::compositor_avx2
