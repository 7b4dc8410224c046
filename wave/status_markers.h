#pragma once
// The marker cells at the grid edges: zero level, trigger level, math or spectrum zero
// line and stored-waveform slots. A marker inside the value range points with its middle
// row (row + 4) at the screen row of its value; outside the range it sits at the edge.

#include <cstdint>

#include "display/frame_buffer.h"

namespace glintdeck {

// Glyph pairs (or single glyphs, second 0xFF) of one marker kind and the rows of its
// below-range and above-range placements.
struct MarkerGlyphs {
    uint8_t below[2];
    uint8_t within[2];
    uint8_t above[2];
    uint16_t below_row;
    uint16_t above_row;
};

inline constexpr uint8_t kNoGlyph = 0xFF;

inline constexpr MarkerGlyphs kCh1ZeroMarker{{76, 78}, {74, 73}, {79, 81}, 19, 209};
inline constexpr MarkerGlyphs kCh2ZeroMarker{{77, 78}, {75, 73}, {80, 81}, 19, 209};
inline constexpr MarkerGlyphs kMathMarker{{95, 78}, {93, 73}, {94, 81}, 22, 211};
inline constexpr MarkerGlyphs kTriggerMarker{
    {84, kNoGlyph}, {82, kNoGlyph}, {83, kNoGlyph}, 19, 209};

// Byte column of the left-edge markers (two cells) and of the trigger-level marker.
inline constexpr uint16_t kLeftMarkerColumn = 0;
inline constexpr uint16_t kTriggerMarkerColumn = 32;

// Draws `glyphs` for value p at byte column `col`: below 32, 32..222 (row p - 13), or
// above 222.
void draw_marker(FrameBuffer& fb, const MarkerGlyphs& glyphs, int p, uint16_t col);

// Slot j's marker for a stored record whose byte 247 is `marker_byte`.
void draw_slot_marker(FrameBuffer& fb, int slot, uint8_t marker_byte);

}  // namespace glintdeck
