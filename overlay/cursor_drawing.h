#pragma once
// The cursors drawn over the enlarged screen, at the resolution of the window rather than
// of the instrument: a dashed line one device pixel wide (two at factors of four and more)
// across the grid, and for a cursor outside the grid an arrow on the grid's edge pointing
// where it went. Writes pixels into the caller's frame and allocates nothing.

#include <cstdint>

#include "overlay/cursor_set.h"

namespace glintdeck {

inline constexpr uint32_t kTimeCursorColour = 0xFF9A1F;
inline constexpr uint32_t kVoltCursorColour = 0x5CFF7A;

// An RGB32 frame (0x00RRGGBB), `stride` pixels a row.
struct FramePixels {
    uint32_t* pixels;
    int width;
    int height;
    int stride;
};

// Where the instrument screen lies in the frame: instrument pixel (x, y) covers the block
// of `scale` x `scale` frame pixels from (left + x * scale, top + y * scale).
struct ScreenPlacement {
    int left = 0;
    int top = 0;
    int scale = 1;
};

void draw_cursors(const CursorSet& cursors, const StateRecord& state, FramePixels frame,
                  ScreenPlacement placement);

// The frame position of a cursor's line (x for time cursors, y for voltage cursors).
double cursor_frame_position(const CursorPlace& place, CursorId id, ScreenPlacement placement);

}  // namespace glintdeck
