#pragma once
// What the measurements keep between refreshes: per channel the extremes of the current
// record, which readout slots show each kind, and the four-frame sums and frame counters
// of every kind. Owned by the display-engine thread (a member of TurnContext); no lock.

#include <cstdint>

#include "measure/meas_kind.h"

namespace glintdeck {

// A time kind's frame counter while its no-value mark is on show.
inline constexpr uint8_t kNoValuePhase = 0x80;
// Starting value of the sums that are divided by 4: it makes the division a rounding one.
inline constexpr uint16_t kRoundingStart = 2;

struct ChannelMeasState {
    uint8_t max_sample = 0;
    uint8_t min_sample = 0;
    // By MeasKind code (index 0 unused): bit i set when readout slot i + 1 shows the kind
    // for this channel; 0 means the kind is not computed.
    uint8_t kind_mask[kMeasKindCount + 1] = {};
    uint8_t volt_phase = 0;  // frame counter 0..3 shared by the five voltage kinds
    uint16_t acc_peak_to_peak = kRoundingStart;
    uint16_t acc_maximum = kRoundingStart;
    uint16_t acc_minimum = kRoundingStart;
    uint16_t acc_mean = kRoundingStart;
    uint32_t acc_rms = 0;  // squared deviations from the zero level over four frames
    // By MeasKind code 1..6 (index 0 unused): frame counter 0..3, or kNoValuePhase.
    uint8_t time_phase[kTimeKindCount + 1] = {};
    uint16_t freq_cycle_sum = 0;
    uint16_t freq_span_sum = 0;
    uint16_t period_cycle_sum = 0;
    uint16_t period_span_sum = 0;
    uint16_t acc_fall = kRoundingStart;
    uint16_t acc_rise = kRoundingStart;
    uint16_t acc_pos_width = kRoundingStart;
    uint16_t acc_neg_width = kRoundingStart;

    uint8_t& mask(MeasKind kind) { return kind_mask[kind_code(kind)]; }
    uint8_t mask(MeasKind kind) const { return kind_mask[kind_code(kind)]; }
    uint8_t& phase(MeasKind kind) { return time_phase[kind_code(kind)]; }
};

struct MeasureState {
    ChannelMeasState ch1;
    ChannelMeasState ch2;
    // The last result of find_cycles, shared by both channels and read by the frequency and
    // period kinds of the channel being measured; cycle_span means nothing while
    // cycle_count is 0.
    uint8_t cycle_count = 0;
    uint8_t cycle_span = 0;
};

}  // namespace glintdeck
