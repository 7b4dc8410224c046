#pragma once
// The readout columns on screen: each channel's readout buffer is copied over byte columns
// 33..39 of that channel's trace picture, which the engine then commits to the channel's
// trace layer (1 or 6) while a measure page is shown.

#include "display/frame_buffer.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

// Erases slot i (0..4), rows 48 + 40i .. 58 + 40i, in both readout buffers.
void clear_readout_slot(ReadoutBuffers& readouts, int slot);
// Copies rows 19..217 of the channel's buffer (1 or 2) over byte columns 33..39 of the
// frame buffer.
void overlay_readouts(FrameBuffer& fb, const ReadoutBuffers& readouts, int channel);

}  // namespace glintdeck
