#pragma once
// The top line on row 3: title, indicator, horizontal position and time per division.

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/state_record.h"

namespace glintdeck {

// Where the position marker goes: byte column and sprite (see position_marker.h).
struct MarkerPlacement {
    uint8_t column = 0;
    uint8_t sprite = 0;
};

// Placement of the marker for timebase 0..21 (the timebases that show one). Off the
// window it is an edge arrow at column 1 (position to the left) or 31 (to the right).
MarkerPlacement marker_placement(const StateRecord& state);

// Draws the top line and returns the marker placement.
MarkerPlacement draw_top_line(FrameBuffer& fb, const StateRecord& state);

// The parts of the top line, each alone.
void draw_hpos_readout(FrameBuffer& fb, const StateRecord& state);
void draw_time_per_division(FrameBuffer& fb, uint8_t timebase);

}  // namespace glintdeck
