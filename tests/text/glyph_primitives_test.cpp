/*
 * Checks the glyph, text and number drawers by drawing into a frame buffer or a plain column
 * buffer and reading the bytes back. Buffers filled with a pattern show what a drawer clears and
 * what it leaves alone; empty ones show what it sets. Expected cells come from the font tables
 * themselves, which proves which glyph lands where, while the region_matches pictures also pin the
 * shapes down pixel by pixel.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "tests/support/ascii_picture.h"
#include "tests/support/param_name.h"
#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::region_matches;

// The 9 bytes of byte column `col` from `row` down.
std::array<uint8_t, 9> cell(const FrameBuffer& fb, int row, int col) {
    // A byte holds eight pixels, so column 3 covers pixels 24 to 31.
    std::array<uint8_t, 9> out{};
    for (int i = 0; i < 9; ++i) out[i] = fb.byte_at(row + i, col);
    return out;
}

// Returns a std::array because == compares its contents, which it does not do for C arrays. The
// parameter type accepts only table entries of exactly 9 bytes.
std::array<uint8_t, 9> glyph_of(const uint8_t (&glyph)[9]) {
    std::array<uint8_t, 9> out{};
    std::memcpy(out.data(), glyph, 9);
    return out;
}

FrameBuffer filled(uint8_t value) {
    FrameBuffer fb;
    std::memset(fb.bytes, value, sizeof fb.bytes);
    return fb;
}

// The picture starts one pixel left of the cell and one row above it (column 3 begins at pixel
// 24). The ring of # is therefore the untouched surroundings, and the 8 by 9 hole is the cleared
// cell.
TEST(DrawGlyph, ReplacesTheWholeCellAndBlankClearsIt) {
    FrameBuffer fb = filled(0xFF);
    draw_glyph(fb, glyph_blank, 10, 3);
    EXPECT_TRUE(region_matches(
        fb, 23, 9,
        {"##########", "#........#", "#........#", "#........#", "#........#", "#........#",
         "#........#", "#........#", "#........#", "#........#", "##########"}));
    draw_glyph(fb, 1, 10, 3);
    EXPECT_EQ(cell(fb, 10, 3), glyph_of(font_8x9[1]));
}

TEST(DrawGlyph, CodeOutsideTheFontDrawsTheBlankCell) {
    // The buffer starts solid so that a drawer which merely skipped the bad code would fail; the
    // cell has to be cleared.
    FrameBuffer fb = filled(0xFF);
    draw_glyph(fb, 255, 0, 0);
    EXPECT_EQ(cell(fb, 0, 0), glyph_of(font_8x9[glyph_blank]));
}

TEST(DrawGlyph, ClipsToTheStoredRowsAndColumns) {
    FrameBuffer fb;
    draw_glyph(fb, 8, 235, 39);  // rows 235..239 exist in storage, 240..243 do not
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fb.byte_at(235 + i, 39), font_8x9[8][i]);
    FrameBuffer untouched;
    // Column 40, row 240 and 65535 each lie outside the buffer. The whole buffer is compared
    // because an unclipped write could land elsewhere: column 40 of row 0 is column 0 of row 1.
    draw_glyph(untouched, 8, 0, 40);
    draw_glyph(untouched, 8, 240, 0);
    draw_glyph(untouched, 8, 65535, 65535);
    EXPECT_EQ(std::memcmp(untouched.bytes, FrameBuffer{}.bytes, sizeof untouched.bytes), 0);
}

// The box starts at the given row but the glyph starts one row lower: row 20 is solid, 21 to 29
// hold the inverted glyph and row 30 is solid.
TEST(DrawGlyphInverse, ElevenRowsSolidAboveAndBelow) {
    FrameBuffer fb;
    draw_glyph_inverse(fb, glyph_blank, 20, 1);
    for (int r = 20; r <= 30; ++r) EXPECT_EQ(fb.byte_at(r, 1), 0xFF) << "row " << r;
    EXPECT_EQ(fb.byte_at(19, 1), 0);
    EXPECT_EQ(fb.byte_at(31, 1), 0);
    draw_glyph_inverse(fb, 4, 20, 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(fb.byte_at(21 + i, 1), 0xFF ^ font_8x9[4][i]);
}

// Sixteen pixels are two byte columns, so 34 and 35 are cleared over rows 40 to 55. Row 56 and
// column 36 are the first neighbours below and to the right, and must keep their fill.
TEST(DrawBigGlyph, BlankClearsSixteenBySixteen) {
    FrameBuffer fb = filled(0xFF);
    draw_big_glyph(fb, big_glyph_blank, 40, 34);
    for (int r = 40; r < 56; ++r) {
        EXPECT_EQ(fb.byte_at(r, 34), 0);
        EXPECT_EQ(fb.byte_at(r, 35), 0);
    }
    EXPECT_EQ(fb.byte_at(56, 34), 0xFF);
    EXPECT_EQ(fb.byte_at(40, 36), 0xFF);
}

// The font stores the 16 bytes of the left half first and then the 16 of the right half, so glyph
// row r is made of bytes r and 16 + r, not of two adjacent bytes.
TEST(DrawBigGlyph, LeftHalfThenRightHalf) {
    FrameBuffer fb;
    const uint8_t code = text_trig_title_zh[0];
    draw_big_glyph(fb, code, 1, 34);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(fb.byte_at(1 + r, 34), font_16x16[code][r]);
        EXPECT_EQ(fb.byte_at(1 + r, 35), font_16x16[code][16 + r]);
    }
}

// Unlike the small inverse glyph, this one has no solid row above: the glyph starts at row 100
// itself, and the only extra row is the solid one below it, at 116.
TEST(DrawBigGlyphInverse, SeventeenRowsInTwoColumnsFirstRowIsTheGlyph) {
    FrameBuffer fb;
    const uint8_t code = text_trig_title_zh[0];
    draw_big_glyph_inverse(fb, code, 100, 36);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(fb.byte_at(100 + r, 36), 0xFF ^ font_16x16[code][r]);
        EXPECT_EQ(fb.byte_at(100 + r, 37), 0xFF ^ font_16x16[code][16 + r]);
    }
    EXPECT_EQ(fb.byte_at(116, 36), 0xFF);
    EXPECT_EQ(fb.byte_at(116, 37), 0xFF);
    EXPECT_EQ(fb.byte_at(99, 36), 0);
    EXPECT_EQ(fb.byte_at(117, 37), 0);
    EXPECT_EQ(fb.byte_at(100, 38), 0);
}

// ---- Proportional strings ---------------------------------------------------------------

constexpr std::array<uint8_t, 10> kAllFiller = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// Number of leading bytes of the six whose top row holds the mask.
int masked_bytes(const FrameBuffer& fb, int row, int col) {
    // Measures an inverted box by its top row, which holds no glyph pixels and is therefore solid
    // over the full width. It means nothing for text drawn with mask 0x00.
    int n = 0;
    while (n < 6 && fb.byte_at(row, col + n) == 0xFF) ++n;
    return n;
}

// Both ends are included, and `first` above `last` is an empty range that gives true. The packing
// cases with 6 bytes use that: nothing is left to check from 6 to 5.
bool block_is_zero(const FrameBuffer& fb, int row, int col, int first, int last) {
    for (int j = first; j <= last; ++j)
        for (int r = 0; r < 11; ++r)
            if (fb.byte_at(row + r, col + j) != 0) return false;
    return true;
}

TEST(DrawPropText, EmptyStringClearsSixColumnsOfElevenRows) {
    FrameBuffer fb = filled(0xA5);
    // The column comes before the row here, the reverse of draw_glyph. The cleared block is
    // columns 34 to 39 and rows 26 to 36, so the three checks after it look just above, just below
    // and just left.
    draw_prop_text(fb, 34, 26, kAllFiller.data(), 0x00);
    EXPECT_TRUE(block_is_zero(fb, 26, 34, 0, 5));
    EXPECT_EQ(fb.byte_at(25, 34), 0xA5);
    EXPECT_EQ(fb.byte_at(37, 34), 0xA5);
    EXPECT_EQ(fb.byte_at(26, 33), 0xA5);
}

TEST(DrawPropText, InvertedEmptyStringIsOneSolidByteAndZerosBeside) {
    FrameBuffer fb = filled(0xA5);
    // Filler codes have no width, so the box is only the one-pixel start offset, rounded up to a
    // whole byte. The other five bytes must still be cleared of the old 0xA5.
    draw_prop_text(fb, 34, 26, kAllFiller.data(), 0xFF);
    for (int r = 26; r <= 36; ++r) EXPECT_EQ(fb.byte_at(r, 34), 0xFF);
    EXPECT_TRUE(block_is_zero(fb, 26, 34, 1, 5));
}

// Widths of ten codes -> number of bytes an inverted string covers, ceil((1 + sum) / 8).
struct PackCase {
    std::array<uint8_t, 10> codes;
    // Limited to the six bytes of the block: 80 pixels would need 11 bytes but count as 6.
    int bytes;
};

class PropPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(PropPacking, InvertedBoxIsAsWideAsTheTextInWholeBytes) {
    // The fill is neither 0xFF nor 0, so an unwritten byte fails the check of the solid part as
    // well as that of the cleared part.
    FrameBuffer fb = filled(0x5A);
    draw_prop_text(fb, 2, 50, GetParam().codes.data(), 0xFF);
    EXPECT_EQ(masked_bytes(fb, 50, 2), GetParam().bytes);
    EXPECT_TRUE(block_is_zero(fb, 50, 2, GetParam().bytes, 5));
}

// Code 54 is the narrow space (4), 0 the wide space (8), '1' is code 4 (width 3), 'i' is
// width 2: sums of 7 and 8 pixels straddle the first byte boundary.
INSTANTIATE_TEST_SUITE_P(
    Widths, PropPacking,
    ::testing::Values(PackCase{{4, 54, 3, 3, 3, 3, 3, 3, 3, 3}, 1},   // 3 + 4 = 7, W = 8
                      PackCase{{54, 54, 3, 3, 3, 3, 3, 3, 3, 3}, 2},  // 8, W = 9
                      PackCase{{0, 0, 0, 0, 0, 54, 54, 3, 3, 3}, 6},  // 48 pixels: cut
                      PackCase{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},    // 80 pixels: cut
                      PackCase{{0, 0, 0, 0, 0, 4, 3, 3, 3, 3}, 6}),
    [](const auto& info) {
        // The index keeps the names apart, since three of the cases share the width of 6 bytes.
        return test::param_name("case", info.index, "bytes", info.param.bytes);
    });  // 43, W = 44

TEST(DrawPropText, StartsOnePixelRightOfTheColumnAndPacksWithoutGaps) {
    FrameBuffer fb;
    // The drawer is given no length, so the places after the text hold code 3, which draws nothing
    // and takes no width.
    const uint8_t codes[10] = {
        prop_slot_index(1), prop_slot_index(2), prop_slot_index(10), 3, 3, 3, 3, 3, 3, 3};
    // Pixel 0 stays empty. The first glyph takes 3 pixels, 1 to 3, so the second starts at pixel 4
    // and the third at 9; a wrong width would shift everything behind it.
    draw_prop_text(fb, 0, 0, codes, 0x00);
    EXPECT_TRUE(
        region_matches(fb, 0, 0,
                       {"....................", "....................", "..#..##...#..#......",
                        ".##.#..#.##.#.#.....", "..#....#..#.#.#.....", "..#...#...#.#.#.....",
                        "..#..#....#.#.#.....", "..#.#.....#.#.#.....", "..#.####..#..#......",
                        "....................", "...................."}));
}

TEST(DrawPropText, InvertedTextIsCutOutOfTheBox) {
    FrameBuffer fb;
    const uint8_t codes[10] = {prop_slot_index(1), 3, 3, 3, 3, 3, 3, 3, 3, 3};
    // The offset of 1 and the width of 3 make 4 pixels, rounded up to one byte. The box is
    // therefore 8 pixels wide and the ninth column of the picture stays clear.
    draw_prop_text(fb, 0, 0, codes, 0xFF);
    EXPECT_TRUE(region_matches(
        fb, 0, 0,
        {"########.", "########.", "##.#####.", "#..#####.", "##.#####.", "##.#####.", "##.#####.",
         "##.#####.", "##.#####.", "########.", "########."}));
}

TEST(DrawPropText, CodesOutsideTheFontAreEmptyAndEdgesAreClipped) {
    FrameBuffer fb = filled(0x11);
    // Codes outside the font must act like filler, with no pixels and no width, while the block is
    // still cleared of 0x11.
    const uint8_t codes[10] = {255, 200, 57, 3, 3, 3, 3, 3, 3, 3};
    draw_prop_text(fb, 34, 0, codes, 0x00);
    EXPECT_TRUE(block_is_zero(fb, 0, 34, 0, 5));
    FrameBuffer edge;
    // Only rows 235 to 239 and columns 37 to 39 of this block exist, so the box is cut at both
    // edges.
    draw_prop_text(edge, 37, 235, text_trig_title_en.data(), 0xFF);  // columns 37..42
    EXPECT_EQ(edge.byte_at(235, 37), 0xFF);
    EXPECT_EQ(edge.byte_at(236, 0), 0);  // column 40 would be the next row's column 0
}

// ---- Column buffer ----------------------------------------------------------------------

TEST(PutGlyph, WritesSevenByteRowsFromColumn33AndStaysInsideTheBuffer) {
    constexpr int kRows = 20;
    std::vector<uint8_t> buf(kRows * 7 + 7, 0xEE);  // one guard row after the buffer
    // Column 33 is byte 0 of a row, so column 35 is byte 2. The row comes before the column in
    // these calls.
    put_glyph(buf.data(), kRows, 2, 35, 8);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(buf[(2 + i) * 7 + 2], font_8x9[8][i]);
    put_lead_digit(buf.data(), kRows, 15, 33, 4);  // rows 15..19 only
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buf[(15 + i) * 7 + 0], font_lead_digits[4][i]);
    // Column 39 is byte 6, the last one of a row.
    put_point_digit(buf.data(), kRows, 0, 39, 7);
    EXPECT_EQ(buf[6], font_point_digits[7][0]);
    // Columns 32 and 40 lie just outside 33 to 39. Unclipped, they would index the byte before the
    // buffer and the first byte of the next row.
    put_glyph(buf.data(), kRows, 0, 32, 8);
    put_glyph(buf.data(), kRows, 0, 40, 8);
    put_point_digit(buf.data(), kRows, 0, 34, 200);  // no such digit: the no-value mark
    // This index is row 2, byte 1, which is column 34.
    EXPECT_EQ(buf[1 + 7 * 2], font_8x9[glyph_no_value][2]);
    // The digit put at row 15 has nine rows but only five fit; the other four would start in this
    // guard row.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(buf[kRows * 7 + k], 0xEE);
}

// ---- Number drawers ---------------------------------------------------------------------

enum class Font { plain, lead, point };

// A digit has three forms: plain, lead for the cells ahead of the decimal point's digit, and point
// for the digit that carries the decimal point in its own cell.
std::array<uint8_t, 9> digit(Font font, int d) {
    if (font == Font::lead) return glyph_of(font_lead_digits[d]);
    if (font == Font::point) return glyph_of(font_point_digits[d]);
    return glyph_of(font_8x9[d]);
}

TEST(NumberDrawers, FixedFormatsPickTheFontOfEachCell) {
    FrameBuffer fb;
    // Values are whole numbers in units of the last digit shown: 500 with two decimals reads 5.00,
    // and 250 with one decimal below reads 25.0.
    draw_number_1_2(fb, 5, 222, 500);
    EXPECT_EQ(cell(fb, 222, 5), digit(Font::point, 5));
    EXPECT_EQ(cell(fb, 222, 6), digit(Font::plain, 0));
    EXPECT_EQ(cell(fb, 222, 7), digit(Font::plain, 0));
    draw_number_2_1(fb, 18, 222, 250);
    EXPECT_EQ(cell(fb, 222, 18), digit(Font::lead, 2));
    EXPECT_EQ(cell(fb, 222, 19), digit(Font::point, 5));
    EXPECT_EQ(cell(fb, 222, 20), digit(Font::plain, 0));
    draw_number_3_0(fb, 34, 84, 100);
    EXPECT_EQ(cell(fb, 84, 34), digit(Font::plain, 1));
    EXPECT_EQ(cell(fb, 84, 36), digit(Font::plain, 0));
    // The top drawers take no row and draw at row 3; 2500 reads 2.500 here.
    draw_top_number_1_3(fb, 25, 2500);
    EXPECT_EQ(cell(fb, 3, 25), digit(Font::point, 2));
    EXPECT_EQ(cell(fb, 3, 26), digit(Font::plain, 5));
    EXPECT_EQ(cell(fb, 3, 28), digit(Font::plain, 0));
}

TEST(NumberDrawers, DecimalPointReadsBetweenTheDigits) {
    FrameBuffer fb;
    // The decimal point is the lone pixel at x 14 in row 6, inside the second cell, so it takes no
    // column of its own.
    draw_number_2_1(fb, 0, 0, 250);
    EXPECT_TRUE(region_matches(
        fb, 0, 0,
        {"........................", "..##.....####......##...", ".#..#....#........#..#..",
         "....#....###......#..#..", "...#........#.....#..#..", "..#.........#.....#..#..",
         ".####....###..#....##...", "........................", "........................"}));
}

// A suppressed leading cell: cells written, first column, returned column.
struct SuppressCase {
    const char* name;
    uint16_t (*draw)(FrameBuffer&, uint16_t col, uint16_t value);
    // For drawers that choose their own column this only tells the test where to look, so it has
    // to match that column.
    uint16_t col;
    uint16_t value;
    int row;
    std::vector<std::array<uint8_t, 9>> cells;
    // The first column after the number, which is `col` plus the count of cells: 13 + 2 = 15 for
    // 45.
    uint16_t returned;
};

uint16_t top_2_2(FrameBuffer& fb, uint16_t col, uint16_t v) {
    return draw_top_number_2_2(fb, col, v);
}
// Drops the column, which this drawer does not take, so that it fits the function pointer in
// SuppressCase; item() does the same.
uint16_t top_3_1(FrameBuffer& fb, uint16_t, uint16_t v) {
    return draw_top_number_3_1(fb, v);
}
uint16_t item(FrameBuffer& fb, uint16_t, uint16_t v) {
    return draw_item_number(fb, v);
}

class SuppressedCells : public ::testing::TestWithParam<SuppressCase> {};

TEST_P(SuppressedCells, SkipAndShiftLeft) {
    const SuppressCase& c = GetParam();
    FrameBuffer fb = filled(0x3C);
    EXPECT_EQ(c.draw(fb, c.col, c.value), c.returned);
    for (size_t i = 0; i < c.cells.size(); ++i)
        EXPECT_EQ(cell(fb, c.row, c.col + static_cast<int>(i)), c.cells[i]) << "cell " << i;
    // A suppressed cell must shift the number left and not leave a cleared cell at its end, so the
    // fill has to survive here.
    EXPECT_EQ(fb.byte_at(c.row, c.returned), 0x3C) << "the column after is not written";
    EXPECT_EQ(fb.byte_at(c.row, c.col - 1), 0x3C);
}

// Short forms for the expected cells below: P is a plain digit, L a lead digit and D the digit
// with the decimal point.
const auto P = [](int d) { return digit(Font::plain, d); };
const auto L = [](int d) { return digit(Font::lead, d); };
const auto D = [](int d) { return digit(Font::point, d); };

// Only zeros ahead of the first digit are dropped: 345 reads 34.5 and starts with L(3) at column
// 13, while 1045 keeps its inner zero. The digit with the point stays even for small values, so 45
// reads 4.5, and an item number of 0 still shows one 0.
INSTANTIATE_TEST_SUITE_P(
    Drawers, SuppressedCells,
    ::testing::Values(
        SuppressCase{"top31_45", top_3_1, 13, 45, 3, {D(4), P(5)}, 15},
        SuppressCase{"top31_1045", top_3_1, 13, 1045, 3, {L(1), L(0), D(4), P(5)}, 17},
        SuppressCase{"top31_345", top_3_1, 13, 345, 3, {L(3), D(4), P(5)}, 16},
        SuppressCase{"top22_999", top_2_2, 20, 999, 3, {D(9), P(9), P(9)}, 23},
        SuppressCase{"top22_1000", top_2_2, 20, 1000, 3, {L(1), D(0), P(0), P(0)}, 24},
        SuppressCase{"item_7", item, 34, 7, 124, {P(7)}, 35},
        SuppressCase{"item_45", item, 34, 45, 124, {P(4), P(5)}, 36},
        SuppressCase{"item_105", item, 34, 105, 124, {P(1), P(0), P(5)}, 37},
        SuppressCase{"item_0", item, 34, 0, 124, {P(0)}, 35}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberDrawers, ValuesBeyondTheRangeShowTheNoValueMarkInTheOverflowingCell) {
    const auto mark = glyph_of(font_8x9[glyph_no_value]);
    FrameBuffer fb;
    // The first cell gets the whole quotient, 65535 / 100 = 655, which is no digit and becomes the
    // mark. The cells after it are ordinary remainders and still show their digits.
    draw_number_3_0(fb, 5, 222, 65535);  // 655, 3, 5
    EXPECT_EQ(cell(fb, 222, 5), mark);
    EXPECT_EQ(cell(fb, 222, 6), digit(Font::plain, 3));
    EXPECT_EQ(cell(fb, 222, 7), digit(Font::plain, 5));
    // 1234 / 100 = 12 is already too large for the first cell.
    draw_number_2_1(fb, 18, 222, 1234);
    EXPECT_EQ(cell(fb, 222, 18), mark);
    EXPECT_EQ(draw_top_number_3_1(fb, 65535), 17);  // 65, 5, 3, 5
    EXPECT_EQ(cell(fb, 3, 13), mark);
    EXPECT_EQ(cell(fb, 3, 14), digit(Font::lead, 5));
    EXPECT_EQ(draw_item_number(fb, 65535), 37);
    EXPECT_EQ(cell(fb, 124, 34), mark);
    // The returned column does not depend on clipping: four cells from 39 give 43, although only
    // column 39 exists.
    EXPECT_EQ(draw_top_number_2_2(fb, 39, 65535), 43);  // clipped after column 39
    EXPECT_EQ(cell(fb, 3, 39), mark);
}

}  // namespace
}  // namespace glintdeck
