#pragma once
// The view mapping: the resampling window that lets a stopped picture follow setting
// changes made after its samples arrived, from the settings saved with the samples (the
// snapshot) and the settings now in force.

#include "display/engine/engine_state.h"
#include "link/state_record.h"

namespace glintdeck {

// The signed horizontal position of the record: coarse steps of 20 and fine steps of 0.5.
float horizontal_position(const StateRecord& state);

// Saves the settings in force as those of the shown samples.
void take_snapshot(EngineState& engine, const StateRecord& state);

// The mapping from the snapshot to the current settings; the identity right after a
// snapshot. Every field comes out finite: a scale ratio that cannot be formed (a saved or
// current volts per division or time factor of 0, negative or not finite) counts as 1, so
// the picture keeps its recorded scale and still follows position changes, and a result
// that overflows falls back to the identity of that axis.
ViewMapping compute_view_mapping(const EngineState& engine, const StateRecord& state);

}  // namespace glintdeck
