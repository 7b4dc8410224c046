#pragma once
#include "display/engine/turn_context.h"

namespace glintdeck {

// Layer numbers of the roles the engine draws or blanks itself.
inline constexpr uint8_t kCh1TraceLayer = 1;
inline constexpr uint8_t kMathLayer = 4;
inline constexpr uint8_t kCh2TraceLayer = 6;
inline constexpr uint8_t kSpareLayer = 9;
inline constexpr uint8_t kLastStartUpLayer = 12;

// On a full redraw: commits a blank picture to every layer the display mode does not use,
// so that a trace of an earlier mode or of a channel now off disappears. Spectrum: the
// traces and the XY layers; otherwise the math layer, then the traces (XY) or the XY
// layers, then the trace of each channel that is off. The XY persistence starts afresh.
void blank_unused_layers(TurnContext& ctx);

}  // namespace glintdeck
