/*
 * Pins the catalogue of screen texts to the codes and pixels that the pages depend on. The small
 * texts are compared with literal font codes, the chinese ones glyph against glyph, and the
 * proportional ones by length, slot digit and padding. The last test draws proportional texts
 * inverted and measures their margins in the frame buffer, which ties the padding codes to what
 * appears on the screen.
 */
#include "text/texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ascii_picture.h"
#include "text/glyphs.h"

namespace glintdeck {
namespace {

// Widens the bytes to int, since a uint8_t would be printed as a character when a check fails. As
// a vector the text is also compared by length.
template <size_t N>
std::vector<int> codes(const std::array<uint8_t, N>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// The font_8x9 codes other drawers compute or name: the catalogue must produce them.
TEST(SmallTexts, FollowTheFixedCodeMap) {
    // A digit is its own code and the capitals follow from 11 for A, so C is 13, H is 18 and T is
    // 30.
    EXPECT_EQ(codes(small_text<3>(u8"CH1")), (std::vector<int>{13, 18, 1}));
    EXPECT_EQ(codes(channel_name(2)), (std::vector<int>{13, 18, 2}));
    EXPECT_EQ(codes(text_fft), (std::vector<int>{16, 16, 30}));
    // The page and the status line spell this source differently: only the first glyph, 15, is
    // common to both.
    EXPECT_EQ(codes(text_source_ext_page), (std::vector<int>{15, 34, 30}));
    EXPECT_EQ(codes(text_source_ext_status), (std::vector<int>{15, 69, 65}));
    EXPECT_EQ(codes(text_source_div_5), (std::vector<int>{37, 5}));
    // Written right to left from column c, with column c - 4 left blank.
    EXPECT_EQ(codes(text_source_ac_line), (std::vector<int>{11, 13, 85, 22, 54, 59, 50}));
    EXPECT_EQ(codes(text_top_indicator), (std::vector<int>{30, 26}));
    EXPECT_EQ(codes(text_format_yt), (std::vector<int>{35, 30}));
    EXPECT_EQ(codes(text_format_xy), (std::vector<int>{34, 35}));
    EXPECT_EQ(codes(hertz_cells), (std::vector<int>{18, 71}));
    EXPECT_EQ(codes(kilohertz_cells), (std::vector<int>{88, 87}));
    EXPECT_EQ(codes(megahertz_cells), (std::vector<int>{86, 87}));
    // The order matters, not just the set: the pulse width option is the index, so option 0 shows
    // glyph 40 and option 2 shows 38.
    EXPECT_EQ(codes(glyph_comparison), (std::vector<int>{40, 41, 38, 39}));
    EXPECT_EQ(codes(text_top_time_unit)[0], 64);
    // Ten slots take the letters 11 to 20, hence the checks at both ends, 0 and 9. The question
    // mark is compared with glyph_no_value instead of a number, so the two must stay equal
    // whatever the code is.
    const std::vector<std::pair<int, int>> singles = {
        {glyph_volt, 32},           {glyph_milli, 58},
        {glyph_kilo_volt, 56},      {glyph_nano, 59},
        {glyph_micro, 66},          {glyph_second, 64},
        {glyph_mega, 23},           {glyph_kilo, 21},
        {glyph_times, 69},          {glyph_zoom_x, 34},
        {glyph_slash, 37},          {glyph_label_mark, 45},
        {glyph_digit_10, 10},       {small_code(u8"-"), 72},
        {small_code(u8" "), 85},    {small_code(u8"?"), glyph_no_value},
        {glyph_slot_letter(0), 11}, {glyph_slot_letter(9), 20}};
    for (const auto& [actual, expected] : singles) EXPECT_EQ(actual, expected);
}

// Index 2 is the channel digit, and text_ch_label takes the channel counted from 1.
TEST(SmallTexts, StatusLineLabelsDifferOnlyInTheChannelDigit) {
    EXPECT_EQ(text_ch1_label[2], 1);
    EXPECT_EQ(text_ch2_label[2], 2);
    EXPECT_EQ(text_ch_label(2), text_ch2_label);
    for (int i : {0, 1, 3}) EXPECT_EQ(text_ch1_label[i], text_ch2_label[i]);
}

// Texts whose glyphs the instrument's pages share between options.
TEST(ChineseTexts, SharedGlyphsWhereThePagesShareThem) {
    EXPECT_EQ(text_ch_coupling_ac_zh[1], text_ch_coupling_dc_zh[1]);
    EXPECT_EQ(text_ch_coarse_zh[1], text_ch_fine_zh[1]);
    EXPECT_EQ(text_trig_positive_zh[1], text_trig_negative_zh[1]);
    EXPECT_EQ(text_trig_field_zh[0][1], text_trig_field_zh[1][1]);
    EXPECT_EQ(text_trig_field_zh[0][2], text_trig_field_zh[1][2]);
    // Types 4 to 8 all have the same third glyph; type 4 serves as the model for the rest.
    for (int t = 5; t < 9; ++t)
        EXPECT_EQ(text_measure_type_long_zh[t][2], text_measure_type_long_zh[4][2]);
    // The first glyphs must differ, or the shared second glyph checked above would prove nothing
    // about two separate texts.
    EXPECT_NE(text_ch_coupling_ac_zh[0], text_ch_coupling_dc_zh[0]);
}

// The code of a slot number is the slot plus 3, so slot 6 becomes 9. It goes into position 5, the
// last of the label's six codes.
TEST(PropTexts, SlotIndexAndPaddingCodes) {
    EXPECT_EQ(prop_slot_index(1), 4);
    EXPECT_EQ(prop_slot_index(10), 13);
    const PropText label = prop_text_with(text_ref_item_en, 5, prop_slot_index(6));
    EXPECT_EQ(prop_code_count(label), 6);
    EXPECT_EQ(label[5], 9);
    EXPECT_EQ(prop_code_count(text_math_window_en), 8);
    EXPECT_EQ(text_math_window_en[0], prop_fill);
    EXPECT_EQ(text_math_window_en[1], prop_fill);
    EXPECT_EQ(prop_code_count(text_measure_type_en[9]), 10);
}

// A short inverted value gets a box of whole bytes with the text in its middle (as near
// as whole bytes and 4- or 8-pixel spaces allow).
TEST(PropTexts, ShortTextsAreCentredInTheirInvertedBox) {
    for (const PropText& text : {text_on_en, text_off_en, text_ch_coupling_ac_en,
                                 text_trig_edge_coupling_en[2], text_display_bright_en}) {
        // A new buffer for each text: a wider box left from the one before would be measured
        // instead.
        FrameBuffer fb;
        draw_prop_text(fb, 0, 0, text.data(), 0xFF);
        int box = 0, first = -1, last = -1;
        // Row 0 lies above the letters, so its lit pixels give the width of the box. Within the
        // box the text is what is dark in rows 1 to 10; as x only grows, first keeps the leftmost
        // such column and last ends at the rightmost.
        for (int x = 0; x < 48; ++x) {
            if (fb.pixel(x, 0)) box = x + 1;
            for (int y = 1; y < 11; ++y) {
                if (fb.pixel(x, 0) && !fb.pixel(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
        }
        // Without a single dark pixel, first and last are still -1 and the margins would mean
        // nothing.
        ASSERT_GE(first, 0);
        // In a box 24 wide with text in columns 6 to 19, left is 6 and right is 24 - 1 - 19 = 4.
        // The difference of 2 is within the 4 pixels allowed.
        const int left = first, right = box - 1 - last;
        EXPECT_LE(std::abs(left - right), 4)
            << "margins " << left << " and " << right << " of a text of " << prop_code_count(text)
            << " codes, box " << box;
    }
}

}  // namespace
}  // namespace glintdeck
