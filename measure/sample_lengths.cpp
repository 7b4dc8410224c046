#include "measure/sample_lengths.h"

namespace glintdeck {

namespace {

constexpr int kLastSample = kMeasuredSamples - 1;
constexpr int kMinCycleRange = 30;         // a range of 30 or less counts no cycles
constexpr int kHysteresis = 5;             // the upper threshold sits this far above the middle
constexpr int kFirstStateSearch = 100;     // last index searched for the first state
constexpr int kFirstCrossingSearch = 120;  // last index searched for the first crossing

// Crossing state of a sample against the two thresholds; between them it keeps the last.
enum class Side : uint8_t { none, over_upper, under_lower };

struct Band {
    int lower;
    int upper;

    Side side(uint8_t s, Side previous) const {
        if (s > upper) return Side::over_upper;
        if (s < lower) return Side::under_lower;
        return previous;
    }
};

// Index of the first sample in first..last whose side differs from `from`, or -1.
int first_change(const uint8_t* samples, const Band& band, int first, int last, Side from) {
    for (int i = first; i <= last; ++i) {
        const Side side = band.side(samples[i], Side::none);
        if (side != Side::none && side != from) return i;
    }
    return -1;
}

// Thresholds of the edge measurements: an eighth of the range in from each extreme.
struct EdgeLevels {
    int mid;
    int low;   // loT: min_sample + range / 8, the high-voltage end
    int high;  // hiT: max_sample - range / 8, the low-voltage end
};

EdgeLevels edge_levels(uint8_t min_sample, uint8_t max_sample) {
    const int eighth = (max_sample - min_sample) / 8;
    return {(min_sample + max_sample) / 2, min_sample + eighth, max_sample - eighth};
}

}  // namespace

Cycles find_cycles(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample) {
    Cycles cycles;
    if (max_sample - min_sample <= kMinCycleRange) return cycles;
    const int mid = (min_sample + max_sample) / 2;
    const Band band{mid, mid + kHysteresis};

    const int first = first_change(samples, band, 1, kFirstStateSearch, Side::none);
    if (first < 0) return cycles;
    const Side first_side = band.side(samples[first], Side::none);
    const int start = first_change(samples, band, first, kFirstCrossingSearch, first_side);
    if (start < 0) return cycles;

    const Side start_side = band.side(samples[start], Side::none);
    Side side = start_side;
    int count = 0;
    int end = start;
    for (int i = start; i <= kLastSample; ++i) {
        const Side now = band.side(samples[i], side);
        if (now != side && now == start_side) {
            ++count;
            end = i;
        }
        side = now;
    }
    if (count == 0) return cycles;
    cycles.count = static_cast<uint8_t>(count);
    cycles.span = static_cast<uint8_t>(end - start);
    return cycles;
}

// Walks back from the end of the record: the last falling edge, from its last sample at or
// below the low-voltage level to its first at or above the high-voltage one.
uint8_t fall_time_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample) {
    const EdgeLevels levels = edge_levels(min_sample, max_sample);
    int n = 0;
    bool armed = false;
    for (int i = kLastSample; i >= 1; --i) {
        const uint8_t s = samples[i];
        if (s >= levels.high) {
            n = 0;
            armed = true;
        } else if (armed) {
            ++n;
            if (s <= levels.low) return static_cast<uint8_t>(n);
        }
    }
    return 0;
}

uint8_t rise_time_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample) {
    const EdgeLevels levels = edge_levels(min_sample, max_sample);
    int n = 0;
    bool armed = false;
    for (int i = kLastSample; i >= 1; --i) {
        const uint8_t s = samples[i];
        if (s <= levels.low) {
            n = 0;
            armed = true;
        } else if (armed) {
            ++n;
            if (s >= levels.high) return static_cast<uint8_t>(n);
        }
    }
    return 0;
}

// The first pulse above the middle voltage (samples at or below mid) that follows a stretch
// below it, reaches the high-voltage level and ends inside the record.
uint8_t positive_width_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample) {
    const EdgeLevels levels = edge_levels(min_sample, max_sample);
    int state = 0;
    int n = 0;
    for (int i = 0; i <= kLastSample; ++i) {
        const uint8_t s = samples[i];
        if (state == 0) {
            if (s > levels.mid) state = 1;
        } else if (state == 1) {
            n = s > levels.mid ? 0 : n + 1;
            if (s <= levels.low) state = 2;
        } else {
            if (s > levels.mid) return static_cast<uint8_t>(n);
            ++n;
        }
    }
    return 0;
}

uint8_t negative_width_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample) {
    const EdgeLevels levels = edge_levels(min_sample, max_sample);
    int state = 0;
    int n = 0;
    for (int i = 0; i <= kLastSample; ++i) {
        const uint8_t s = samples[i];
        if (state == 0) {
            if (s < levels.mid) state = 1;
        } else if (state == 1) {
            n = s < levels.mid ? 0 : n + 1;
            if (s >= levels.high) state = 2;
        } else {
            if (s < levels.mid) return static_cast<uint8_t>(n);
            ++n;
        }
    }
    return 0;
}

}  // namespace glintdeck
