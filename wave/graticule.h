#pragma once
// The screen's two fixed pictures. The engine commits the frame to the frame layer (12) and
// the graticule to the graticule layer (10).

#include <cstdint>

#include "display/frame_buffer.h"

namespace glintdeck {

// Everything outside the waveform window, over a cleared frame buffer.
void draw_screen_frame(FrameBuffer& fb);
// Over cleared rows 0..233: grid, border, soft-key dividers and the grid label of
// `display_kind` (the engine's copy of the record's display_kind).
void draw_graticule(FrameBuffer& fb, uint8_t display_kind);

}  // namespace glintdeck
