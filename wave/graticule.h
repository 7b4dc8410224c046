#pragma once
#include "display/engine/turn_context.h"

namespace glintdeck {

// Frame layer (12): everything outside the waveform window.
void draw_screen_frame(TurnContext& ctx);
// Graticule layer (10): grid, border, soft-key dividers and the grid label chosen by
// ctx.engine.display_kind_copy.
void draw_graticule(TurnContext& ctx);

}  // namespace glintdeck
