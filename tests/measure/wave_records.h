#pragma once
// Sample records for measurement tests, in sample units (a larger value is a lower voltage).

#include <array>
#include <cstdint>

#include "link/instrument_data.h"

namespace glintdeck::test {

using Record = std::array<uint8_t, kSampleRecordSize>;

// A square wave of `period` samples: the first `high_count` of each period at `high`
// (the higher voltage, the smaller value), the rest at `low`.
inline Record square_wave(int period, int high_count, uint8_t high, uint8_t low) {
    Record r{};
    for (int i = 0; i < kSampleRecordSize; ++i) r[i] = i % period < high_count ? high : low;
    return r;
}

inline Record flat_record(uint8_t value) {
    Record r{};
    r.fill(value);
    return r;
}

// `first` up to index `step` - 1, `second` from there on.
inline Record step_record(int step, uint8_t first, uint8_t second) {
    Record r{};
    for (int i = 0; i < kSampleRecordSize; ++i) r[i] = i < step ? first : second;
    return r;
}

}  // namespace glintdeck::test
