#pragma once
#include "display/display_context.h"

namespace glintdeck {

// CH1 status layer (0): status line, markers, stored CH1 waveforms, math or spectrum
// marker. Sets ctx.engine.ch1_vdiv_mv.
void draw_ch1_status(DisplayContext& ctx);
// CH2 status layer (5). Sets ctx.engine.ch2_vdiv_mv.
void draw_ch2_status(DisplayContext& ctx);

}  // namespace glintdeck
