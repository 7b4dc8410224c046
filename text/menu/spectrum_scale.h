#pragma once
// The frequency per division of the FFT spectrum display, on row 205.

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/state_record.h"

namespace glintdeck {

// The number in columns 4..6, the range prefix (if any) in column 7, then "Hz/div".
void draw_spectrum_scale(FrameBuffer& fb, const StateRecord& state);

}  // namespace glintdeck
