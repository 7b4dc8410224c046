#pragma once
// Blank pictures for the layers a display mode leaves unused: the trace layers (1, 6), the
// math layer (4), the XY layers (7, 8) and the spare layer (9), chosen by the engine's
// fft_mode and the record's xy_mode, ch1_on and ch2_on.

#include "display/engine/turn_context.h"

namespace glintdeck {

// On a full redraw: commits a blank picture to every layer the display mode does not use,
// so that a trace of an earlier mode or of a channel now off disappears. Spectrum: the
// traces and the XY layers; otherwise the math layer, then the traces (XY) or the XY
// layers, then the trace of each channel that is off. The XY persistence starts afresh.
void blank_unused_layers(TurnContext& ctx);

}  // namespace glintdeck
