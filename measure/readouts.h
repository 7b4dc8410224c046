#pragma once
#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

// Erases slot i (0..4), rows 48 + 40i .. 58 + 40i, in both readout buffers.
void clear_readout_slot(TurnContext& ctx, int slot);
// Copies rows 19..217 of the channel's buffer (1 or 2) over byte columns 33..39 of the
// frame buffer.
void overlay_readouts(TurnContext& ctx, int channel);

}  // namespace glintdeck
