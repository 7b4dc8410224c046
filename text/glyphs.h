#pragma once
// The five bitmap fonts of the instrument's screen and the primitives that put glyphs into
// the frame buffer or into a readout column buffer. Every primitive overwrites whole bytes
// (a glyph clears the background of its cell) and clips to its target: codes outside a
// font, or cells outside the frame buffer or the column buffer, are never read or written.

#include <cstdint>

#include "display/frame_buffer.h"

namespace glintdeck {

inline constexpr int kFont8x9Glyphs = 96;
inline constexpr int kFont16x16Glyphs = 120;
inline constexpr int kFontPropGlyphs = 57;

extern const uint8_t font_8x9[kFont8x9Glyphs][9];
extern const uint8_t font_lead_digits[10][9];
extern const uint8_t font_point_digits[10][9];
extern const uint8_t font_16x16[kFont16x16Glyphs][32];
extern const uint8_t font_prop[kFontPropGlyphs][11];  // rows 0..9, then the advance width

// Fixed glyph codes.
inline constexpr uint8_t glyph_blank = 85;       // font_8x9
inline constexpr uint8_t glyph_minus = 72;       // font_8x9
inline constexpr uint8_t glyph_plus = 45;        // font_8x9
inline constexpr uint8_t glyph_no_value = 89;    // font_8x9
inline constexpr uint8_t big_glyph_blank = 96;   // font_16x16
inline constexpr uint8_t prop_filler = 3;        // font_prop, width 0

void draw_glyph(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col);
void draw_glyph_inverse(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col);
void draw_big_glyph(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col);
void draw_big_glyph_inverse(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col);
void draw_prop_text(FrameBuffer& fb, uint8_t col, uint8_t row, const uint8_t codes[10],
                    uint8_t mask);

// Column-buffer glyphs: `buf` is a 7-byte-wide column buffer of `rows` rows standing for
// frame-buffer byte columns 33..39.
void put_glyph(uint8_t* buf, int rows, uint16_t row, uint16_t col, uint8_t code);
void put_lead_digit(uint8_t* buf, int rows, uint16_t row, uint8_t col, uint8_t digit);
void put_point_digit(uint8_t* buf, int rows, uint16_t row, uint8_t col, uint8_t digit);

// Number drawers; the returned value is the byte column after the last cell.
void draw_number_3_0(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value);
void draw_number_2_1(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value);
void draw_number_1_2(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value);
void draw_top_number_1_3(FrameBuffer& fb, uint16_t col, uint16_t value);
uint16_t draw_top_number_2_2(FrameBuffer& fb, uint16_t col, uint16_t value);
uint16_t draw_top_number_3_1(FrameBuffer& fb, uint16_t value);
uint16_t draw_item_number(FrameBuffer& fb, uint16_t value);

}  // namespace glintdeck
