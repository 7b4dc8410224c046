#pragma once
// The automatic measurements: the kinds that the state record's meas_type and meas_source
// put into the five readout slots, computed from a channel's samples and written as
// readout text into the channel's readout buffer. Nothing here draws into a layer: the
// engine overlays the readout buffer on the channel's trace layer (measure/readouts.h).

#include <cstdint>

#include "link/state_record.h"
#include "measure/measure_state.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

// Called by the engine after every state record it applies: which slots show which kind
// for which channel, with every sum and frame counter started afresh.
void reset_measurements(MeasureState& measure, const StateRecord& state);
// Called for a channel (1 or 2) whose trace is redrawn on the ordinary path while a
// measure page is shown, before the trace is drawn; measures `samples` (the channel's
// record) and updates the channel's readouts.
void run_channel_measurements(MeasureState& measure, ReadoutBuffers& readouts,
                              const StateRecord& state, int channel, const uint8_t* samples);

}  // namespace glintdeck
