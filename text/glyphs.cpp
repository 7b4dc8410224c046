// Placeholder bodies: the font tables and primitives land with the font work.
#include "text/glyphs.h"

namespace glintdeck {

const uint8_t font_8x9[kFont8x9Glyphs][9] = {};
const uint8_t font_lead_digits[10][9] = {};
const uint8_t font_point_digits[10][9] = {};
const uint8_t font_16x16[kFont16x16Glyphs][32] = {};
const uint8_t font_prop[kFontPropGlyphs][11] = {};

void draw_glyph(FrameBuffer&, uint8_t, uint16_t, uint16_t) {}
void draw_glyph_inverse(FrameBuffer&, uint8_t, uint16_t, uint16_t) {}
void draw_big_glyph(FrameBuffer&, uint8_t, uint16_t, uint16_t) {}
void draw_big_glyph_inverse(FrameBuffer&, uint8_t, uint16_t, uint16_t) {}
void draw_prop_text(FrameBuffer&, uint8_t, uint8_t, const uint8_t[10], uint8_t) {}
void put_glyph(uint8_t*, int, uint16_t, uint16_t, uint8_t) {}
void put_lead_digit(uint8_t*, int, uint16_t, uint8_t, uint8_t) {}
void put_point_digit(uint8_t*, int, uint16_t, uint8_t, uint8_t) {}
void draw_number_3_0(FrameBuffer&, uint16_t, uint16_t, uint16_t) {}
void draw_number_2_1(FrameBuffer&, uint16_t, uint16_t, uint16_t) {}
void draw_number_1_2(FrameBuffer&, uint16_t, uint16_t, uint16_t) {}
void draw_top_number_1_3(FrameBuffer&, uint16_t, uint16_t) {}
uint16_t draw_top_number_2_2(FrameBuffer&, uint16_t col, uint16_t) { return col; }
uint16_t draw_top_number_3_1(FrameBuffer&, uint16_t) { return 13; }
uint16_t draw_item_number(FrameBuffer&, uint16_t) { return 34; }

}  // namespace glintdeck
