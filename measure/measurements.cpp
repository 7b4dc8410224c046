/*
 * Turns one channel's samples into readout updates for the kinds the readout slots ask for. After
 * a state record, reset_measurements derives per channel which slots show each kind;
 * run_channel_measurements then finds the extremes, bundles them with the buffers into a
 * MeasurePass and runs the kinds whose slot mask is not 0. Sums and frame counters stay in
 * ctx.measure between calls, so a reset drops a partly gathered average.
 */
#include "measure/measurements.h"

#include "measure/measure_pass.h"
#include "measure/sample_lengths.h"

namespace glintdeck {

namespace {

constexpr int kMinTimeAmplitude = 10;  // a range of 10 or less has no edges worth timing

// The order in which a pass computes the kinds.
constexpr MeasKind kPassOrder[] = {
    MeasKind::peak_to_peak, MeasKind::maximum,        MeasKind::minimum,        MeasKind::rms,
    MeasKind::mean,         MeasKind::frequency,      MeasKind::period,         MeasKind::fall_time,
    MeasKind::rise_time,    MeasKind::positive_width, MeasKind::negative_width,
};

bool is_voltage_kind(MeasKind kind) {
    return kind_code(kind) > kTimeKindCount;
}

void find_extremes(ChannelMeasState& ch, const uint8_t* samples) {
    uint8_t low = 255, high = 0;
    for (int i = 0; i < kMeasuredSamples; ++i) {
        if (samples[i] < low) low = samples[i];
        if (samples[i] > high) high = samples[i];
    }
    ch.min_sample = low;
    ch.max_sample = high;
}

void run_kind(MeasurePass& pass, MeasKind kind) {
    if (is_voltage_kind(kind)) {
        run_voltage_kind(pass, kind);
    } else if (kind == MeasKind::frequency || kind == MeasKind::period) {
        run_cycle_kind(pass, kind);
    } else {
        run_edge_kind(pass, kind);
    }
}

}  // namespace

void reset_measurements(TurnContext& ctx) {
    MeasureState& m = ctx.measure;
    // Fresh structs put the sums back to their starting values, some of which are kRoundingStart
    // rather than 0.
    m.ch1 = ChannelMeasState{};
    m.ch2 = ChannelMeasState{};
    const StateRecord& state = ctx.state();
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        const uint8_t type = state.meas_type[slot];
        const uint8_t source = state.meas_source[slot];
        // Keeps the index into kind_mask within 1..11.
        if (source > 1 || type < 1 || type > kMeasKindCount) continue;
        ChannelMeasState& ch = source == 0 ? m.ch1 : m.ch2;
        // Slot 2 with type 7 and source 0 sets bit 2 (value 4) in channel 1's kind_mask[7]; the OR
        // keeps other slots showing the same kind.
        ch.kind_mask[type] = static_cast<uint8_t>(ch.kind_mask[type] | 1u << slot);
    }
}

void run_channel_measurements(TurnContext& ctx, int channel) {
    if (channel != 1 && channel != 2) return;
    const StateRecord& state = ctx.state();
    ChannelMeasState& ch = channel == 1 ? ctx.measure.ch1 : ctx.measure.ch2;
    const uint8_t* samples = channel == 1 ? ctx.data.ch1_samples : ctx.data.ch2_samples;
    // Must precede the pass, whose amplitude_ok is computed from these extremes.
    find_extremes(ch, samples);
    MeasurePass pass{state,
                     ctx.readouts,
                     ctx.measure,
                     ch,
                     channel,
                     samples,
                     channel == 1 ? state.ch1_position : state.ch2_position,
                     ch.max_sample - ch.min_sample > kMinTimeAmplitude};
    for (MeasKind kind : kPassOrder) {
        if (ch.mask(kind) != 0) run_kind(pass, kind);
    }
    // Advances once, after the loop, because the voltage kinds share this counter and must see the
    // same value throughout a pass.
    ch.volt_phase = static_cast<uint8_t>((ch.volt_phase + 1) % 4);
}

}  // namespace glintdeck
