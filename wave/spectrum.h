#pragma once
#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

// Windows ctx.data.spectrum_input, transforms it into ctx.engine.magnitudes and fills
// row 1 [0..250] of `work` with spectrum points. False (and nothing changed) when
// fft_window is above 3.
bool compute_spectrum(TurnContext& ctx, uint8_t* work);

// The bin window (spectrum_start, spectrum_step) for the current zoom, position and
// timebase; recomputed by the menu pass while the FFT spectrum is shown.
void update_spectrum_window(EngineState& engine, const StateRecord& state);

}  // namespace glintdeck
