#pragma once
// The points of the math trace: the sum or a difference of the two channels, column by
// column, as sample values the column drawer can draw.

#include <cstdint>

namespace glintdeck {

inline constexpr int kMathPoints = 248;

// The operation math_mode selects, bit 6 ignored: 0 sum, 1 CH1 - CH2, 2 CH2 - CH1; any
// other value (bit 7 set: no math trace, or 3 and 4: the FFT spectrum) draws no math trace.
inline uint8_t math_operation(uint8_t math_mode) {
    return math_mode & static_cast<uint8_t>(~0x40);
}
inline bool is_math_trace(uint8_t operation) {
    return operation < 3;
}

// One point from a and b (CH1 and CH2 values of a column); offsets keep it positive.
uint8_t math_point(uint8_t a, uint8_t b, uint8_t operation);

// The 248 points of row 1 of both records into `points`.
void build_math_points(uint8_t* points, const uint8_t* ch1, const uint8_t* ch2, uint8_t operation);

}  // namespace glintdeck
