#pragma once
// How menu items step: cycle through a fixed number of choices, or toggle a bit.

#include <cstdint>

#include "sim/front_panel_codes.h"

namespace glintdeck::sim {

// math_mode bit 7: no math trace.
inline constexpr uint8_t kMathOffBit = 0x80;

inline uint8_t next_of(uint8_t value, int count) {
    return static_cast<uint8_t>((value + 1) % count);
}
inline uint8_t toggled(uint8_t value) {
    return value != 0 ? 0 : 1;
}
inline bool is_measure_page(uint8_t page) {
    return page == kPageMeasureTypes || page == kPageMeasureSources;
}

}  // namespace glintdeck::sim
