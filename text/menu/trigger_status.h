#pragma once
// The trigger and acquisition status block at the bottom right: trigger type picture,
// source name and acquisition mode icon. Glyphs of row 220 run into rows 234 and 235 of
// the frame buffer, which exist but are never shown.

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/state_record.h"

namespace glintdeck {

// Draws nothing for a trigger type above 2: such a type has no picture and no place
// for its source.
void draw_trigger_status(FrameBuffer& fb, const StateRecord& state);

}  // namespace glintdeck
