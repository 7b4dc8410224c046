/*
 * Converts between vertical range numbers, the status line's numbers and microvolts, looks up
 * sample intervals, and moves a scale by knob steps. The two range tables work as a pair:
 * microvolts divided by the number gives the size of one unit, and the limits of fine stepping
 * follow from that. Nothing here keeps state; the step functions take a scale by value and return
 * the new one for the caller to store.
 */
#include "sim/scales.h"

#include <algorithm>

namespace glintdeck::sim {

namespace {

// Index 0 is filler, since ranges start at 1. Its 0 would be a divisor in unit_microvolts, so that
// function clamps the range first.
constexpr uint16_t kRangeValue[kMaxRange + 1] = {0,   200, 500, 100, 200, 500,
                                                 100, 200, 500, 100, 200, 500};
// Change this only together with kRangeValue: each pair must divide without remainder, as 20'000 /
// 200 = 100 uV does in range 4.
constexpr int32_t kRangeMicrovolts[kMaxRange + 1] = {0,       2'000,     5'000,     10'000,
                                                     20'000,  50'000,    100'000,   200'000,
                                                     500'000, 1'000'000, 2'000'000, 5'000'000};

// Relative time per division, equal to the interval in 0.2 ns units.
constexpr int64_t kTimeFactor[kMaxTimebase + 1] = {1,
                                                   2,
                                                   5,
                                                   10,
                                                   20,
                                                   40,
                                                   80,
                                                   200,
                                                   400,
                                                   1000,
                                                   2000,
                                                   5000,
                                                   10'000,
                                                   20'000,
                                                   50'000,
                                                   100'000,
                                                   200'000,
                                                   500'000,
                                                   1'000'000,
                                                   2'000'000,
                                                   5'000'000,
                                                   10'000'000,
                                                   20'000'000,
                                                   50'000'000,
                                                   100'000'000,
                                                   200'000'000,
                                                   500'000'000,
                                                   1'000'000'000,
                                                   2'000'000'000,
                                                   5'000'000'000,
                                                   10'000'000'000};

int clamp_range(int range) {
    return std::clamp(range, kMinRange, kMaxRange);
}

}  // namespace

VoltsPerDiv volts_per_div(int range) {
    const int r = clamp_range(range);
    return {kRangeValue[r], 0, kRangeMicrovolts[r]};
}

// The slowest entries exceed 32 bits, hence the 64-bit result. Timebase 14 gives 50'000 units,
// which is 10 us per column or 250 us per division.
int64_t interval_fifth_ns(int timebase) {
    return kTimeFactor[std::clamp(timebase, 0, kMaxTimebase)];
}

double interval_seconds(int timebase) {
    return static_cast<double>(interval_fifth_ns(timebase)) * 0.2e-9;
}

VerticalScale coarse_scale(int range) {
    const int r = clamp_range(range);
    return {static_cast<uint8_t>(r), kRangeValue[r]};
}

namespace {

int32_t unit_microvolts(int range) {
    const int r = clamp_range(range);
    return kRangeMicrovolts[r] / kRangeValue[r];
}
// The largest number of a range: one unit below the next range's coarse value.
uint16_t top_value(int range) {
    if (range >= kMaxRange) return kRangeValue[kMaxRange];
    // Range 2 gives 10'000 / 10 - 1 = 999, that is 9.99 mV, one unit below the 10.0 mV of range 3.
    return static_cast<uint16_t>(kRangeMicrovolts[range + 1] / unit_microvolts(range) - 1);
}

}  // namespace

int32_t microvolts_of(VerticalScale s) {
    return s.value * unit_microvolts(s.range);
}

// The top setting of 5 V gives 50'000, which still fits 16 bits. The division drops fractions:
// 2.05 mV becomes 20.
uint16_t sensitivity_of(VerticalScale s) {
    return static_cast<uint16_t>(microvolts_of(s) / 100);
}

// The range indexes the table unclamped here, so it must not exceed kMaxRange.
VerticalScale coarse_step(VerticalScale s, int step) {
    for (; step > 0; --step) {
        // A fine setting first falls to the coarse value of its own range: 3.50 mV goes to 2 mV,
        // while exactly 5 mV goes on to range 1.
        if (s.value > kRangeValue[s.range]) {
            s.value = kRangeValue[s.range];
        } else if (s.range > kMinRange) {
            s = coarse_scale(s.range - 1);
        }
    }
    for (; step < 0; ++step) {
        // Upwards the next range's coarse value is right for fine settings too: 3.50 mV goes to 5
        // mV.
        if (s.range < kMaxRange) s = coarse_scale(s.range + 1);
    }
    return s;
}

VerticalScale fine_step(VerticalScale s, int step) {
    for (; step > 0; --step) {
        if (s.value > kRangeValue[s.range]) {
            --s.value;
        } else if (s.range > kMinRange) {
            // Crossing into the smaller range lands on its largest number, so 10.0 mV is followed
            // by 9.99 mV and not by 5.00 mV.
            s = {static_cast<uint8_t>(s.range - 1), top_value(s.range - 1)};
        }
    }
    for (; step < 0; ++step) {
        if (s.value < top_value(s.range)) {
            ++s.value;
        } else if (s.range < kMaxRange) {
            s = coarse_scale(s.range + 1);
        }
    }
    return s;
}

}  // namespace glintdeck::sim
