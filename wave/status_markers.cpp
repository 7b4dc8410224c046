/*
 * Turns a level into a screen row for its marker glyphs: levels in range move the marker, levels
 * outside pin it to a fixed edge row with a different picture.
 */
#include "wave/status_markers.h"

#include <algorithm>

#include "text/glyphs.h"

namespace glintdeck {

namespace {

constexpr int kFirstInRange = 32;
constexpr int kLastInRange = 222;

void draw_cells(FrameBuffer& fb, const uint8_t (&codes)[2], uint16_t row, uint16_t col) {
    draw_glyph(fb, codes[0], row, col);
    if (codes[1] != kNoGlyph) draw_glyph(fb, codes[1], row, col + 1);
}

}  // namespace

void draw_marker(FrameBuffer& fb, const MarkerGlyphs& glyphs, int p, uint16_t col) {
    if (p < kFirstInRange) {
        draw_cells(fb, glyphs.below, glyphs.below_row, col);
    } else if (p <= kLastInRange) {
        // Levels 32..222 give rows 19..209, which meet the zero and trigger markers' edge rows
        // without a jump.
        draw_cells(fb, glyphs.within, static_cast<uint16_t>(p - 13), col);
    } else {
        draw_cells(fb, glyphs.above, glyphs.above_row, col);
    }
}

void draw_slot_marker(FrameBuffer& fb, int slot, uint8_t marker_byte) {
    // One row above where a zero-level marker for the same value would point.
    const int m = std::clamp<int>(marker_byte, 32, 220);
    // The clamp keeps the row within 18..206, so a marker byte of 0 cannot make it negative.
    const auto row = static_cast<uint16_t>(m - 14);
    draw_glyph(fb, glyph_slot_letter(slot), row, kLeftMarkerColumn);
    draw_glyph(fb, glyph_label_mark, row, kLeftMarkerColumn + 1);
}

}  // namespace glintdeck
