/*
 * Builds the expected bytes of a few glyph cells, or of one proportional string, in a scratch
 * frame buffer and compares them with the picture under test. A test lists cells through the short
 * factory functions and passes them to holds(), which draws them with the primitives from
 * text/glyphs.h and looks at the covered bytes alone. The check therefore proves which glyph sits
 * where, not that the primitives or font tables are right. What lies between the cells goes
 * unnoticed, so tests pair holds() with blank() where a place must stay empty.
 */
#pragma once
// Cell-level expectations for menu-layer tests: "byte column 36 of rows 84..92 holds
// font_8x9 glyph 23". Each expected cell is drawn by its primitive into a scratch frame
// buffer and the bytes it covers are compared; a mismatch names the cell.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>

#include "display/frame_buffer.h"
#include "text/glyphs.h"
#include "text/text_codes.h"

namespace glintdeck::test {

// The order is tied to the name list in font_name(), which is indexed by the enum value. A new
// font also needs a case in draw_cell() and, unless it is 9 rows by 1 byte column, in the two size
// functions.
enum class Font : uint8_t { small, small_inverse, lead, point, big, big_inverse };

// Rows count pixels, columns count bytes of 8 pixels. For lead and point the code is the digit
// itself and indexes the digit table without a range check.
struct Cell {
    Font font;
    uint8_t code;
    uint16_t row;
    uint16_t col;
};

inline Cell small(uint8_t code, uint16_t row, uint16_t col) {
    return {Font::small, code, row, col};
}
inline Cell small_inv(uint8_t code, uint16_t row, uint16_t col) {
    return {Font::small_inverse, code, row, col};
}
inline Cell lead(uint8_t digit, uint16_t row, uint16_t col) {
    return {Font::lead, digit, row, col};
}
inline Cell point(uint8_t digit, uint16_t row, uint16_t col) {
    return {Font::point, digit, row, col};
}
inline Cell big(uint8_t code, uint16_t row, uint16_t col) {
    return {Font::big, code, row, col};
}
inline Cell big_inv(uint8_t code, uint16_t row, uint16_t col) {
    return {Font::big_inverse, code, row, col};
}

// Rows and byte columns a cell covers.
inline int cell_rows(Font f) {
    // These sizes bound the comparison in holds(): too small a value would leave glyph bytes
    // unchecked, too large a one would demand zeros around the glyph.
    switch (f) {
        case Font::small_inverse:
            return 11;
        case Font::big:
            return 16;
        case Font::big_inverse:
            return 17;
        default:
            return 9;
    }
}
inline int cell_cols(Font f) {
    return f == Font::big || f == Font::big_inverse ? 2 : 1;
}

inline void draw_cell(FrameBuffer& fb, const Cell& c) {
    switch (c.font) {
        case Font::small:
            return draw_glyph(fb, c.code, c.row, c.col);
        case Font::small_inverse:
            return draw_glyph_inverse(fb, c.code, c.row, c.col);
        case Font::lead:
            for (int i = 0; i < 9; ++i) fb.byte_at(c.row + i, c.col) = font_lead_digits[c.code][i];
            return;
        case Font::point:
            for (int i = 0; i < 9; ++i) fb.byte_at(c.row + i, c.col) = font_point_digits[c.code][i];
            return;
        case Font::big:
            return draw_big_glyph(fb, c.code, c.row, c.col);
        case Font::big_inverse:
            return draw_big_glyph_inverse(fb, c.code, c.row, c.col);
    }
}

inline const char* font_name(Font f) {
    static const char* names[] = {"small", "small inverse", "lead", "point", "big", "big inverse"};
    return names[static_cast<int>(f)];
}

// Every cell of `cells` holds its glyph.
inline ::testing::AssertionResult holds(const FrameBuffer& fb, std::initializer_list<Cell> cells) {
    auto expected = std::make_unique<FrameBuffer>();
    std::ostringstream faults;
    for (const Cell& c : cells) {
        // Drawing and comparing one cell at a time means a cell is judged before a later one in
        // the list can overwrite its expected bytes.
        draw_cell(*expected, c);
        for (int dc = 0; dc < cell_cols(c.font); ++dc) {
            for (int r = 0; r < cell_rows(c.font); ++r) {
                const int row = c.row + r, col = c.col + dc;
                if (fb.byte_at(row, col) == expected->byte_at(row, col)) continue;
                // The std::dec at the end matters because std::hex sticks to the stream and would
                // turn the positions in the next message into hex.
                faults << "  " << font_name(c.font) << " glyph " << int(c.code) << " at row "
                       << c.row << " column " << c.col << ": byte at row " << row << " column "
                       << col << " is 0x" << std::hex << int(fb.byte_at(row, col))
                       << ", expected 0x" << int(expected->byte_at(row, col)) << std::dec << "\n";
                r = cell_rows(c.font);  // one line per cell column
            }
        }
    }
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << faults.str();
}

// The 6 columns x 11 rows of a proportional string at (col, row) are `codes` with `mask`.
inline ::testing::AssertionResult holds_prop(const FrameBuffer& fb, uint16_t row, uint8_t col,
                                             const PropText& codes, uint8_t mask = 0) {
    auto expected = std::make_unique<FrameBuffer>();
    // The whole 6 x 11 block is compared, gaps included, so a stray pixel beside the letters fails
    // as well.
    draw_prop_text(*expected, col, static_cast<uint8_t>(row), codes.data(), mask);
    for (int j = 0; j < 6; ++j) {
        for (int r = 0; r < 11; ++r) {
            if (fb.byte_at(row + r, col + j) != expected->byte_at(row + r, col + j))
                return ::testing::AssertionFailure()
                       << "proportional text at row " << row << " column " << int(col) << " mask "
                       << int(mask) << " differs at row " << row + r << " column " << col + j;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every byte of rows row0..row1 and byte columns col0..col1 (inclusive) is 0.
inline ::testing::AssertionResult blank(const FrameBuffer& fb, int row0, int row1, int col0,
                                        int col1) {
    // An empty range, for instance row0 above row1, passes without looking at a byte.
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            if (fb.byte_at(row, col) != 0)
                return ::testing::AssertionFailure()
                       << "byte at row " << row << " column " << col << " is 0x" << std::hex
                       << int(fb.byte_at(row, col));
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace glintdeck::test
