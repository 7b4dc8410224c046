#pragma once
// The marker cells at the grid edges: zero level, trigger level, math or spectrum zero
// line and stored-waveform slots. A marker inside the value range points with its middle
// row (row + 4) at the screen row of its value; outside the range it sits at the edge.

#include <cstdint>

#include "display/frame_buffer.h"
#include "text/texts.h"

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

// A value below the range (a small value, high on the screen) shows the "high" picture
// with an upward arrow at the top of the grid; above the range the "low" picture with a
// downward arrow at the bottom.
inline constexpr MarkerGlyphs kCh1ZeroMarker{{glyph_ch1_zero_high, glyph_marker_arrow_up},
                                             {glyph_ch1_zero, glyph_marker_pointer},
                                             {glyph_ch1_zero_low, glyph_marker_arrow_down},
                                             19,
                                             209};
inline constexpr MarkerGlyphs kCh2ZeroMarker{{glyph_ch2_zero_high, glyph_marker_arrow_up},
                                             {glyph_ch2_zero, glyph_marker_pointer},
                                             {glyph_ch2_zero_low, glyph_marker_arrow_down},
                                             19,
                                             209};
// The math marker's edge placements sit 3 and 2 rows further in than the zero level's.
inline constexpr MarkerGlyphs kMathMarker{{glyph_math_zero_high, glyph_marker_arrow_up},
                                          {glyph_math_zero, glyph_marker_pointer},
                                          {glyph_math_zero_low, glyph_marker_arrow_down},
                                          22,
                                          211};
inline constexpr MarkerGlyphs kTriggerMarker{{glyph_trigger_level_high, kNoGlyph},
                                             {glyph_trigger_level, kNoGlyph},
                                             {glyph_trigger_level_low, kNoGlyph},
                                             19,
                                             209};

// Byte column of the left-edge markers (two cells) and of the trigger-level marker.
inline constexpr uint16_t kLeftMarkerColumn = 0;
inline constexpr uint16_t kTriggerMarkerColumn = 32;

// Draws `glyphs` for value p at byte column `col`: below 32, 32..222 (row p - 13), or
// above 222.
void draw_marker(FrameBuffer& fb, const MarkerGlyphs& glyphs, int p, uint16_t col);

// Slot j's marker for a stored record whose byte 247 is `marker_byte`.
void draw_slot_marker(FrameBuffer& fb, int slot, uint8_t marker_byte);

}  // namespace glintdeck
