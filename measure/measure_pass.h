#pragma once
// One channel's measuring pass, shared by the voltage and the time kinds. Internal to the
// measurements; everything here runs on the display-engine thread.

#include <cstdint>

#include "link/state_record.h"
#include "measure/meas_kind.h"
#include "measure/measure_state.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

struct MeasurePass {
    const StateRecord& state;
    ReadoutBuffers& readouts;
    MeasureState& measure;
    ChannelMeasState& ch;
    int channel;             // 1 or 2
    const uint8_t* samples;  // the first 248 of the channel's record
    uint8_t zero;            // the channel's zero level, in sample units
    bool amplitude_ok;       // the record spans more than 10 sample units
};

// peak_to_peak, maximum, minimum, rms or mean: adds this frame, shows every fourth.
void run_voltage_kind(MeasurePass& pass, MeasKind kind);
// frequency or period.
void run_cycle_kind(MeasurePass& pass, MeasKind kind);
// fall_time, rise_time, positive_width or negative_width.
void run_edge_kind(MeasurePass& pass, MeasKind kind);

}  // namespace glintdeck
