// The six time kinds. Each sums four valid frames and shows the result on the fourth; a
// frame it cannot measure puts up the no-value mark once and discards the partial sums, and
// the next value comes after four valid frames again.
#include "measure/measure_pass.h"
#include "measure/readout_format.h"
#include "measure/sample_lengths.h"

namespace glintdeck {

namespace {

constexpr uint8_t kShowingPhase = 3;

using LengthFunction = uint8_t (*)(const uint8_t*, uint8_t, uint8_t);

struct EdgeKind {
    LengthFunction length;
    uint16_t ChannelMeasState::*accumulator;
};

EdgeKind edge_kind(MeasKind kind) {
    switch (kind) {
        case MeasKind::fall_time:
            return {fall_time_samples, &ChannelMeasState::acc_fall};
        case MeasKind::rise_time:
            return {rise_time_samples, &ChannelMeasState::acc_rise};
        case MeasKind::positive_width:
            return {positive_width_samples, &ChannelMeasState::acc_pos_width};
        default:
            return {negative_width_samples, &ChannelMeasState::acc_neg_width};
    }
}

void advance(uint8_t& phase) {
    phase = static_cast<uint8_t>((phase + 1) % 4);  // the no-value phase 0x80 becomes 1
}

// Writes the no-value mark when the kind was measuring; returns false when the mark is
// already on show.
bool enter_no_value(MeasurePass& pass, MeasKind kind) {
    uint8_t& phase = pass.ch.phase(kind);
    if ((phase & kNoValuePhase) != 0) return false;
    phase = kNoValuePhase;
    put_no_value(pass.readouts, pass.channel, pass.ch.mask(kind));
    return true;
}

// Period reuses the crossings that frequency found for this channel in this pass.
void update_cycles(MeasurePass& pass, MeasKind kind) {
    MeasureState& m = pass.measure;
    if (!pass.amplitude_ok) {
        m.cycle_count = 0;
        return;
    }
    if (kind == MeasKind::period && pass.ch.mask(MeasKind::frequency) != 0) return;
    const Cycles cycles = find_cycles(pass.samples, pass.ch.min_sample, pass.ch.max_sample);
    m.cycle_count = cycles.count;
    m.cycle_span = cycles.span;
}

}  // namespace

void run_cycle_kind(MeasurePass& pass, MeasKind kind) {
    update_cycles(pass, kind);
    const bool frequency = kind == MeasKind::frequency;
    uint16_t& cycle_sum = frequency ? pass.ch.freq_cycle_sum : pass.ch.period_cycle_sum;
    uint16_t& span_sum = frequency ? pass.ch.freq_span_sum : pass.ch.period_span_sum;
    const MeasureState& m = pass.measure;
    if (m.cycle_count == 0) {
        if (enter_no_value(pass, kind)) cycle_sum = span_sum = 0;
        return;
    }
    span_sum = static_cast<uint16_t>(span_sum + m.cycle_span);
    cycle_sum = static_cast<uint16_t>(cycle_sum + m.cycle_count);
    uint8_t& phase = pass.ch.phase(kind);
    if (phase == kShowingPhase) {
        const uint8_t mask = pass.ch.mask(kind);
        if (frequency) {
            format_frequency_readout(pass.state, pass.readouts, pass.channel, cycle_sum, span_sum,
                                     mask);
        } else {
            format_time_readout(pass.state, pass.readouts, pass.channel, span_sum, cycle_sum, mask);
        }
        cycle_sum = span_sum = 0;
    }
    advance(phase);
}

void run_edge_kind(MeasurePass& pass, MeasKind kind) {
    const EdgeKind edge = edge_kind(kind);
    uint16_t& acc = pass.ch.*edge.accumulator;
    const uint8_t c =
        pass.amplitude_ok ? edge.length(pass.samples, pass.ch.min_sample, pass.ch.max_sample) : 0;
    if (c == 0) {
        if (enter_no_value(pass, kind)) acc = kRoundingStart;
        return;
    }
    acc = static_cast<uint16_t>(acc + c);
    uint8_t& phase = pass.ch.phase(kind);
    if (phase == kShowingPhase) {
        format_time_readout(pass.state, pass.readouts, pass.channel, acc, 4, pass.ch.mask(kind));
        acc = kRoundingStart;
    }
    advance(phase);
}

}  // namespace glintdeck
