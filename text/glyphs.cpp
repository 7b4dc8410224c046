// Text primitives: glyph cells into the frame buffer or a readout column buffer, the
// proportional string packer and the fixed-format number drawers. The font tables live in
// the generated text/font_tables.cpp.
//
// Bad values never leave a table or a buffer: a glyph code outside its font draws that
// font's blank cell, a digit above 9 (a value too large for its drawer) draws the
// no-value mark so that the reading is visibly wrong rather than quietly misleading, and
// every byte store is clipped to the 240 stored rows and 40 byte columns of the frame
// buffer or to the rows of the column buffer.
#include "text/glyphs.h"

namespace glintdeck {
namespace {

constexpr int kStoredRows = kFrameBufferBytes / kRowBytes;  // 240
constexpr int kColumnBufferWidth = 7;
constexpr int kFirstBufferColumn = 33;

const uint8_t* small_glyph(uint8_t code) {
    return font_8x9[code < kFont8x9Glyphs ? code : glyph_blank];
}

const uint8_t* big_glyph(uint8_t code) {
    return font_16x16[code < kFont16x16Glyphs ? code : big_glyph_blank];
}

const uint8_t* digit_glyph(const uint8_t (&font)[10][9], unsigned digit) {
    return digit <= 9 ? font[digit] : font_8x9[glyph_no_value];
}

void store(FrameBuffer& fb, int row, int col, uint8_t value) {
    if (row >= 0 && row < kStoredRows && col >= 0 && col < kRowBytes)
        fb.bytes[row * kRowBytes + col] = value;
}

// `count` bytes of `rows` into byte column `col` from `row` down, each XORed with `flip`.
void copy_column(FrameBuffer& fb, const uint8_t* rows, int count, int row, int col,
                 uint8_t flip = 0) {
    for (int i = 0; i < count; ++i) store(fb, row + i, col, rows[i] ^ flip);
}

void put_cell(uint8_t* buf, int rows, int row, int col, const uint8_t* glyph) {
    const int k = col - kFirstBufferColumn;
    if (buf == nullptr || k < 0 || k >= kColumnBufferWidth) return;
    for (int i = 0; i < 9; ++i) {
        const int r = row + i;
        if (r >= 0 && r < rows) buf[r * kColumnBufferWidth + k] = glyph[i];
    }
}

enum class DigitFont : uint8_t { plain, lead, point };

void draw_digit(FrameBuffer& fb, DigitFont font, unsigned digit, int row, int col) {
    const uint8_t* glyph = font == DigitFont::lead    ? digit_glyph(font_lead_digits, digit)
                           : font == DigitFont::point ? digit_glyph(font_point_digits, digit)
                           : digit <= 9               ? font_8x9[digit]
                                                      : font_8x9[glyph_no_value];
    copy_column(fb, glyph, 9, row, col);
}

uint16_t column_after(int col) {
    return static_cast<uint16_t>(col <= 0xFFFF ? col : 0xFFFF);
}

constexpr int kTopNumberRow = 3;

}  // namespace

void draw_glyph(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col) {
    copy_column(fb, small_glyph(code), 9, row, col);
}

void draw_glyph_inverse(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col) {
    store(fb, row, col, 0xFF);
    copy_column(fb, small_glyph(code), 9, row + 1, col, 0xFF);
    store(fb, row + 10, col, 0xFF);
}

void draw_big_glyph(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col) {
    const uint8_t* glyph = big_glyph(code);
    copy_column(fb, glyph, 16, row, col);
    copy_column(fb, glyph + 16, 16, row, col + 1);
}

void draw_big_glyph_inverse(FrameBuffer& fb, uint8_t code, uint16_t row, uint16_t col) {
    const uint8_t* glyph = big_glyph(code);
    for (int half = 0; half < 2; ++half) {
        copy_column(fb, glyph + 16 * half, 16, row, col + half, 0xFF);
        store(fb, row + 16, col + half, 0xFF);
    }
}

// The packer keeps one 16-bit accumulator per glyph row: each glyph is added into the low
// byte and shifted up pixel by pixel; whenever eight pixels have passed, the high byte is a
// finished output byte. The bit counter starts at 1, which leaves the first pixel blank.
// Text wider than the six bytes (47 pixels after the blank) is cut at the sixth byte.
void draw_prop_text(FrameBuffer& fb, uint8_t col, uint8_t row, const uint8_t codes[10],
                    uint8_t mask) {
    constexpr int kBytes = 6, kRows = 10;
    uint16_t acc[kRows] = {};
    uint8_t out[kBytes][kRows] = {};
    uint8_t top[kBytes] = {};
    int counter = 1;
    const auto shift_one = [&] {
        ++counter;
        for (uint16_t& a : acc) a = static_cast<uint16_t>(a << 1);
        if (counter % 8 != 0) return;
        const int index = counter / 8 - 1;
        if (index >= kBytes) return;
        top[index] = mask;
        for (int r = 0; r < kRows; ++r) out[index][r] = static_cast<uint8_t>((acc[r] >> 8) ^ mask);
    };
    for (int i = 0; i < 10; ++i) {
        const uint8_t code = codes[i] < kFontPropGlyphs ? codes[i] : prop_filler;
        const uint8_t* glyph = font_prop[code];
        for (int r = 0; r < kRows; ++r) acc[r] = static_cast<uint16_t>(acc[r] + glyph[r]);
        for (int w = 0; w < glyph[10] && counter / 8 < kBytes; ++w) shift_one();
    }
    while (counter % 8 != 0) shift_one();
    for (int j = 0; j < kBytes; ++j) {
        store(fb, row, col + j, top[j]);
        copy_column(fb, out[j], kRows, row + 1, col + j);
    }
}

void put_glyph(uint8_t* buf, int rows, uint16_t row, uint16_t col, uint8_t code) {
    put_cell(buf, rows, row, col, small_glyph(code));
}

void put_lead_digit(uint8_t* buf, int rows, uint16_t row, uint8_t col, uint8_t digit) {
    put_cell(buf, rows, row, col, digit_glyph(font_lead_digits, digit));
}

void put_point_digit(uint8_t* buf, int rows, uint16_t row, uint8_t col, uint8_t digit) {
    put_cell(buf, rows, row, col, digit_glyph(font_point_digits, digit));
}

void draw_number_3_0(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value) {
    draw_digit(fb, DigitFont::plain, value / 100u, row, col);
    draw_digit(fb, DigitFont::plain, value % 100u / 10u, row, col + 1);
    draw_digit(fb, DigitFont::plain, value % 10u, row, col + 2);
}

void draw_number_2_1(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value) {
    draw_digit(fb, DigitFont::lead, value / 100u, row, col);
    draw_digit(fb, DigitFont::point, value % 100u / 10u, row, col + 1);
    draw_digit(fb, DigitFont::plain, value % 10u, row, col + 2);
}

void draw_number_1_2(FrameBuffer& fb, uint16_t col, uint16_t row, uint16_t value) {
    draw_digit(fb, DigitFont::point, value / 100u, row, col);
    draw_digit(fb, DigitFont::plain, value % 100u / 10u, row, col + 1);
    draw_digit(fb, DigitFont::plain, value % 10u, row, col + 2);
}

void draw_number(FrameBuffer& fb, NumberFormat format, uint16_t col, uint16_t row, uint16_t value) {
    switch (format) {
        case NumberFormat::n3_0:
            return draw_number_3_0(fb, col, row, value);
        case NumberFormat::n2_1:
            return draw_number_2_1(fb, col, row, value);
        case NumberFormat::n1_2:
            return draw_number_1_2(fb, col, row, value);
    }
}

void draw_top_number_1_3(FrameBuffer& fb, uint16_t col, uint16_t value) {
    draw_digit(fb, DigitFont::point, value / 1000u, kTopNumberRow, col);
    draw_digit(fb, DigitFont::plain, value % 1000u / 100u, kTopNumberRow, col + 1);
    draw_digit(fb, DigitFont::plain, value % 100u / 10u, kTopNumberRow, col + 2);
    draw_digit(fb, DigitFont::plain, value % 10u, kTopNumberRow, col + 3);
}

uint16_t draw_top_number_2_2(FrameBuffer& fb, uint16_t col, uint16_t value) {
    int c = col;
    if (value / 1000u != 0) draw_digit(fb, DigitFont::lead, value / 1000u, kTopNumberRow, c++);
    draw_digit(fb, DigitFont::point, value % 1000u / 100u, kTopNumberRow, c++);
    draw_digit(fb, DigitFont::plain, value % 100u / 10u, kTopNumberRow, c++);
    draw_digit(fb, DigitFont::plain, value % 10u, kTopNumberRow, c++);
    return column_after(c);
}

uint16_t draw_top_number_3_1(FrameBuffer& fb, uint16_t value) {
    int c = 13;
    const unsigned thousands = value / 1000u, hundreds = value % 1000u / 100u;
    if (thousands != 0) draw_digit(fb, DigitFont::lead, thousands, kTopNumberRow, c++);
    if (hundreds != 0 || thousands != 0)
        draw_digit(fb, DigitFont::lead, hundreds, kTopNumberRow, c++);
    draw_digit(fb, DigitFont::point, value % 100u / 10u, kTopNumberRow, c++);
    draw_digit(fb, DigitFont::plain, value % 10u, kTopNumberRow, c++);
    return column_after(c);
}

uint16_t draw_item_number(FrameBuffer& fb, uint16_t value) {
    constexpr int kRow = 124;
    int c = 34;
    const unsigned hundreds = value / 100u, tens = value % 100u / 10u;
    if (hundreds != 0) draw_digit(fb, DigitFont::plain, hundreds, kRow, c++);
    if (tens != 0 || hundreds != 0) draw_digit(fb, DigitFont::plain, tens, kRow, c++);
    draw_digit(fb, DigitFont::plain, value % 10u, kRow, c++);
    return column_after(c);
}

}  // namespace glintdeck
