#pragma once
// Count, minimum, maximum, mean and standard deviation of a stream of values, by
// Welford's running form: the mean and the sum of squared distances from it are updated
// value by value, so a long run of nearly equal values loses no precision (the naive sum
// of squares minus the squared sum cancels to noise or below zero). The frame that gave
// the minimum and the maximum is kept with them.

#include <cmath>
#include <cstdint>

namespace glintdeck {

// Where a value came from: a frame of the session.
struct FrameMoment {
    uint64_t frame_number = 0;  // new waveforms counted from 1
    uint32_t tick_ms = 0;       // the session clock when the engine took it
    int64_t wall_time_us = 0;   // 0 when unknown
};

struct RunningStats {
    uint64_t count = 0;
    double mean = 0;
    double m2 = 0;  // sum of squared distances from the running mean
    double min = 0;
    double max = 0;
    FrameMoment min_at;
    FrameMoment max_at;

    void add(double value, const FrameMoment& at) {
        ++count;
        const double delta = value - mean;
        mean += delta / static_cast<double>(count);
        m2 += delta * (value - mean);
        if (count == 1 || value < min) min = value, min_at = at;
        if (count == 1 || value > max) max = value, max_at = at;
    }
    // The population standard deviation (numpy's std with its default ddof=0).
    double stddev() const { return count == 0 ? 0.0 : std::sqrt(m2 / static_cast<double>(count)); }
};

}  // namespace glintdeck
