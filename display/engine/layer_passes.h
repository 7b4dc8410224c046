#pragma once
// The engine's passes over the frame, graticule and status layers: each calls its drawer
// on the turn's frame buffer and commits the picture.

#include "display/engine/turn_context.h"

namespace glintdeck {

// Frame layer (12).
void draw_frame_layer(TurnContext& ctx);
// Graticule layer (10), with the grid label of ctx.engine.display_kind_copy.
void draw_graticule_layer(TurnContext& ctx);
// CH1 status layer (0), then CH2 status layer (5); sets ctx.engine.ch1_vdiv_mv and
// ch2_vdiv_mv from the channels' volts per division.
void draw_status_layers(TurnContext& ctx);

}  // namespace glintdeck
