#include "sim/scales.h"

#include <algorithm>

namespace glintdeck::sim {

namespace {

constexpr uint16_t kRangeValue[kMaxRange + 1] = {0,   200, 500, 100, 200, 500,
                                                 100, 200, 500, 100, 200, 500};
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

int64_t interval_fifth_ns(int timebase) {
    return kTimeFactor[std::clamp(timebase, 0, kMaxTimebase)];
}

double interval_seconds(int timebase) {
    return static_cast<double>(interval_fifth_ns(timebase)) * 0.2e-9;
}

uint16_t sensitivity_of(int range) {
    return static_cast<uint16_t>(volts_per_div(range).microvolts / 100);
}

}  // namespace glintdeck::sim
