#pragma once
// The eleven automatic measurement kinds, numbered as the state record's meas_type codes.

#include <cstdint>

namespace glintdeck {

enum class MeasKind : uint8_t {
    frequency = 1,
    period = 2,
    fall_time = 3,
    rise_time = 4,
    positive_width = 5,
    negative_width = 6,
    rms = 7,
    peak_to_peak = 8,
    mean = 9,
    maximum = 10,
    minimum = 11,
};

inline constexpr int kMeasKindCount = 11;
inline constexpr int kTimeKindCount = 6;  // codes 1..6 are measured along the time axis

constexpr int kind_code(MeasKind kind) {
    return static_cast<int>(kind);
}

}  // namespace glintdeck
