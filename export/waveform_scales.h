#pragma once
// What a sample value and a sample column mean in volts and seconds, from the state record
// and the same tables the instrument's own readouts use: volts per division by range and
// alternative format, the probe factor, the zero level, 25 sample units a division, and
// the sample interval of the timebase (one column per interval, 25 columns a division).

#include <cstdint>
#include <optional>

#include "export/fixed_decimal.h"
#include "link/state_record.h"

namespace glintdeck {

inline constexpr int kUnitsPerDivision = 25;
inline constexpr int kLastTriggeredTimebase = 21;  // above: roll mode
inline constexpr int kLastTimebase = 30;
// Times are counted in tenths of a nanosecond: the finest step of the horizontal position.
inline constexpr int kTimeExponent = -10;

// Volts of a sample value s: (zero - s) * step * 10^exponent. A larger value lies lower.
struct SampleScale {
    int64_t step = 0;
    int exponent = 0;
    uint8_t zero = 0;

    bool operator==(const SampleScale&) const = default;
};

// nullopt for a range outside 1..11 or a probe index above 3, which the instrument's
// readouts do not show either. `channel` is 1 or 2.
std::optional<SampleScale> channel_scale(const StateRecord& state, int channel);

// The value of sample `s`; nullopt for 0, which means "no sample".
std::optional<FixedDecimal> sample_volts(const SampleScale& scale, uint8_t s);

// Volts per division, exactly.
FixedDecimal volts_per_division(const SampleScale& scale);

// The sample interval of a timebase in tenths of a nanosecond; nullopt above 30. Roll
// timebases (22..30) keep the same rule: the time per division over 25 columns, 4 ms at
// timebase 22 up to 2 s at 30.
std::optional<int64_t> sample_interval_tenth_ns(uint8_t timebase);

// The horizontal position (time of the screen centre from the trigger point), in tenths of
// a nanosecond, signed as the engine computes it.
int64_t horizontal_position_tenth_ns(const StateRecord& state);

inline bool is_roll_timebase(uint8_t timebase) {
    return timebase > kLastTriggeredTimebase;
}

// Column 125 is the screen centre. Triggered timebases: the time of column i from the
// trigger point is (125 - i) intervals plus the horizontal position. Roll timebases have
// no trigger: column 0 holds the newest sample, at time 0, and column i lies i intervals
// before it.
inline constexpr int kCentreColumn = 125;
int64_t column_time_tenth_ns(const StateRecord& state, int64_t interval, int column);

// The probe factor 1, 10, 100 or 1000; 0 for an unknown index.
int probe_factor(uint8_t probe_index);

}  // namespace glintdeck
