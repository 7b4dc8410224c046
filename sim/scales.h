#pragma once
// The instrument's vertical and horizontal scales: volts per division in 1-2-5 steps over
// ranges 1..11 (as the status line formats them) and the 31 timebases with their sample
// interval (one sample column per interval, 25 columns per division).

#include <cstdint>

namespace glintdeck::sim {

inline constexpr int kMinRange = 1;
inline constexpr int kMaxRange = 11;
inline constexpr int kMaxTimebase = 30;
inline constexpr int kLastTriggeredTimebase = 21;  // above: roll mode
inline constexpr int kLastSpectrumTimebase = 20;

struct VoltsPerDiv {
    uint16_t value = 0;  // the status-line number read with the range
    uint8_t alt = 0;     // alternative format; this instrument never uses it
    int32_t microvolts = 0;
};

// Range 1 is 2 mV/div, range 11 is 5 V/div. Ranges outside 1..11 are clamped.
VoltsPerDiv volts_per_div(int range);

// Sample interval in units of 0.2 ns (equal to the time factor of the timebase):
// timebase 0 is 0.2 ns per column, 30 is 2 s per column. Clamped to 0..30.
int64_t interval_fifth_ns(int timebase);
double interval_seconds(int timebase);

// One setting of a channel's volts per division: the range (the status line's unit and
// format) and the number read with it. The coarse settings are the 1-2-5 values of
// volts_per_div; the fine settings lie between them, one unit of the number apart: 2.00 to
// 4.99 mV in range 1, 5.00 to 9.99 mV in range 2, 10.0 to 19.9 mV in range 3, and so on up
// to 2.00 to 4.99 V in range 10; range 11 holds 5.00 V only.
struct VerticalScale {
    uint8_t range = 0;
    uint16_t value = 0;
};

VerticalScale coarse_scale(int range);
int32_t microvolts_of(VerticalScale s);
// The front end's bandwidth-limit threshold is expressed in this unit (0.1 mV).
uint16_t sensitivity_of(VerticalScale s);
// `step` knob steps, clockwise (positive) to smaller volts per division: to the next 1-2-5
// value (from a fine setting first to the coarse value below or above it), or by one unit of
// the number. Both stop at 2 mV and 5 V.
VerticalScale coarse_step(VerticalScale s, int step);
VerticalScale fine_step(VerticalScale s, int step);

}  // namespace glintdeck::sim
