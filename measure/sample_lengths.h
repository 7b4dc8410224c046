#pragma once
// Lengths found in one channel's record: whole cycles, the last falling and rising edges
// and the first positive and negative pulses. Sample values are screen rows, so a larger
// value is a lower voltage. Each function reads samples 0..247 only.

#include <cstdint>

namespace glintdeck {

inline constexpr int kMeasuredSamples = 248;

struct Cycles {
    uint8_t count = 0;  // whole cycles between the first and last same-direction crossings
    uint8_t span = 0;   // samples those cycles take; meaningless while count is 0
};

// Hysteresis crossing counter around the middle of the record's range. Count 0 when the
// range is 30 or less or no cycle lies inside the search windows.
Cycles find_cycles(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample);

// Each returns a length in samples, 0 when none was found.
uint8_t fall_time_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample);
uint8_t rise_time_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample);
uint8_t positive_width_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample);
uint8_t negative_width_samples(const uint8_t* samples, uint8_t min_sample, uint8_t max_sample);

}  // namespace glintdeck
