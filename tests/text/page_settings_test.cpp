// Display, acquire and measure pages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/param_name.h"
#include "tests/text/menu_cells.h"
#include "text/menu/page_drawers.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::big_inv;
using test::blank;
using test::Cell;
using test::holds;
using test::holds_prop;
using test::small;
using test::small_inv;

struct Page {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;

    // Text set 0 selects the zh texts and 1 the en texts. Being explicit, it keeps a bare number
    // from turning into a Page by accident.
    explicit Page(uint8_t text_set = 0) { state.text_set = text_set; }
};

// ---- display page ------------------------------------------------------------------------

TEST(DisplayPage, NumberAndPercentSignMoveWithTheDigits) {
    // The percent sign follows directly after the last digit: for 45 the digits take columns 34
    // and 35 and the sign starts at 36. Values above 100 are not capped, so 255 is drawn with all
    // three digits.
    const struct {
        uint8_t value;
        std::vector<Cell> cells;
    } cases[] = {
        {0, {small(0, 124, 34), big(big_glyph_percent, 120, 35)}},
        {45, {small(4, 124, 34), small(5, 124, 35), big(big_glyph_percent, 120, 36)}},
        {105,
         {small(1, 124, 34), small(0, 124, 35), small(5, 124, 36),
          big(big_glyph_percent, 120, 37)}},
        {255,
         {small(2, 124, 34), small(5, 124, 35), small(5, 124, 36),
          big(big_glyph_percent, 120, 37)}},
    };
    for (const auto& c : cases) {
        Page p;
        p.state.display_value = c.value;
        draw_display_page(*p.fb, p.state);
        for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*p.fb, {cell})) << int(c.value);
    }
    Page p;
    p.state.display_value = 0;
    draw_display_page(*p.fb, p.state);
    // With one digit the sign is two columns wide and covers 35 and 36, so the rest of the row
    // from 37 on must be empty.
    EXPECT_TRUE(blank(*p.fb, 120, 135, 37, 39));

    // Drawn over a longer number, the cells right of the short one are blanked.
    Page over;
    over.state.display_value = 105;
    draw_display_page(*over.fb, over.state);
    // The buffer is deliberately not cleared between the draws. For 105 the sign covered columns
    // 37 and 38; for 7 it sits at 35 and 36, so the second draw itself has to wipe the old cells.
    over.state.display_value = 7;
    draw_display_page(*over.fb, over.state);
    EXPECT_TRUE(blank(*over.fb, 124, 132, 37, 38));
}

TEST(DisplayPage, TheTextSetInForceIsHighlighted) {
    Page zh(0);
    draw_display_page(*zh.fb, zh.state);
    EXPECT_TRUE(holds(*zh.fb, {big_inv(text_display_set_0_name[0], 22, 34),
                               big_inv(text_display_set_0_name[1], 22, 36)}));
    // The last argument of holds_prop is the inversion mask: 0 for normal text and 0xFF for
    // highlighted text. Both names are checked on both pages, so highlighting the two at once
    // would fail.
    EXPECT_TRUE(holds_prop(*zh.fb, 44, 34, text_display_set_1_name, 0));

    Page en(1);
    draw_display_page(*en.fb, en.state);
    EXPECT_TRUE(holds(*en.fb, {big(text_display_set_0_name[0], 22, 34),
                               big(text_display_set_0_name[1], 22, 36)}));
    EXPECT_TRUE(holds_prop(*en.fb, 44, 34, text_display_set_1_name, 0xFF));
}

TEST(DisplayPage, FormatAndBrightnessItems) {
    Page yt(1);
    draw_display_page(*yt.fb, yt.state);
    EXPECT_TRUE(holds(*yt.fb, {small(35, 84, 35), small(30, 84, 36)}));
    EXPECT_TRUE(holds_prop(*yt.fb, 66, 34, text_display_format_en));
    EXPECT_TRUE(holds_prop(*yt.fb, 106, 34, text_display_bright_en));
    EXPECT_TRUE(holds_prop(*yt.fb, 146, 34, text_display_grid_en));
    EXPECT_TRUE(holds_prop(*yt.fb, 162, 34, text_display_bright_en));
    EXPECT_TRUE(holds_prop(*yt.fb, 186, 34, text_display_wave_en));
    EXPECT_TRUE(holds_prop(*yt.fb, 202, 34, text_display_bright_en));

    Page xy(0);
    // Uses 7 rather than 1 to show that the XY format does not depend on the value being exactly
    // 1.
    xy.state.xy_mode = 7;
    draw_display_page(*xy.fb, xy.state);
    EXPECT_TRUE(
        holds(*xy.fb,
              {small(34, 84, 35), small(35, 84, 36), big(text_display_bright_zh[2], 102, 38),
               big(text_display_bright_zh[0], 160, 34), big(text_display_bright_zh[2], 200, 38)}));
}

// ---- acquire page ------------------------------------------------------------------------

struct AcquireCase {
    // Packs two things: the high bits choose the acquisition kind and the low bits the number of
    // averages.
    uint8_t mode;
    // Which of the three choices must appear inverse. They can all be false, and peak and average
    // can be true together.
    bool peak, sample, average;
    // Digits of the averages number from left to right, starting at column 34.
    std::vector<uint8_t> count;
};

class AcquirePage : public ::testing::TestWithParam<std::tuple<AcquireCase, uint8_t>> {};

TEST_P(AcquirePage, HighlightsAndCount) {
    const auto& [c, text_set] = GetParam();
    Page p(text_set);
    p.state.acquire_mode = c.mode;
    draw_acquire_page(*p.fb, p.state);
    const bool zh = text_set == 0;
    // Builds the expected icon cell for the text set in use. The en layout puts each icon four
    // rows lower than the zh one, for example 23 instead of 19.
    const auto icon = [&](uint8_t code, uint16_t row_zh, uint16_t row_en, bool inverse) {
        const uint16_t row = zh ? row_zh : row_en;
        return inverse ? test::big_inv(code, row, 34) : test::big(code, row, 34);
    };
    // All three icons are checked in each case, the normal ones too, so a highlight on the wrong
    // choice is caught as well as a missing one.
    EXPECT_TRUE(holds(*p.fb, {icon(63, 19, 23, c.peak), icon(64, 59, 63, c.sample),
                              icon(119, 139, 143, c.average)}));
    if (zh) {
        EXPECT_TRUE(holds(*p.fb, {c.peak ? big_inv(text_acquire_peak_zh[0], 37, 34)
                                         : big(text_acquire_peak_zh[0], 37, 34),
                                  c.sample ? big_inv(text_acquire_sample_zh[1], 77, 36)
                                           : big(text_acquire_sample_zh[1], 77, 36),
                                  c.average ? big_inv(text_acquire_average_zh[0], 157, 34)
                                            : big(text_acquire_average_zh[0], 157, 34),
                                  big(text_acquire_averages_zh[2], 104, 38)}));
    } else {
        // In this text set the name starts 17 rows below its icon, as with 23 and 40; in the zh
        // layout the distance is 18.
        EXPECT_TRUE(holds_prop(*p.fb, 40, 34, text_acquire_peak_en, c.peak ? 0xFF : 0));
        EXPECT_TRUE(holds_prop(*p.fb, 80, 34, text_acquire_sample_en, c.sample ? 0xFF : 0));
        EXPECT_TRUE(holds_prop(*p.fb, 160, 34, text_acquire_average_en, c.average ? 0xFF : 0));
        EXPECT_TRUE(holds_prop(*p.fb, 106, 34, text_acquire_averages_en, 0));
    }
    for (size_t i = 0; i < c.count.size(); ++i)
        EXPECT_TRUE(holds(*p.fb, {small(c.count[i], 124, uint16_t(34 + i))}));
    // Starts right after the last expected digit, so for 16 it covers columns 36 to 39 and an
    // extra digit would fail.
    EXPECT_TRUE(blank(*p.fb, 124, 132, 34 + int(c.count.size()), 39));
}

// 0xC3 has bits 7 and 6 set, so peak and average are both highlighted, and its low bits hold 3,
// which gives 128. Low values 0 to 3 give 4, 16, 64 and 128. 0x02 and 0x03 have neither high bit
// and highlight sample, but 0x04 highlights nothing and shows 4 again.
INSTANTIATE_TEST_SUITE_P(
    Modes, AcquirePage,
    ::testing::Combine(::testing::Values(AcquireCase{0xC3, true, false, true, {1, 2, 8}},
                                         AcquireCase{0x41, false, false, true, {1, 6}},
                                         AcquireCase{0x02, false, true, false, {6, 4}},
                                         AcquireCase{0x03, false, true, false, {1, 2, 8}},
                                         AcquireCase{0x04, false, false, false, {4}},
                                         AcquireCase{0x80, true, false, false, {4}}),
                       ::testing::Values(uint8_t(0), uint8_t(1))),
    [](const auto& info) {
        return test::param_name("mode", std::get<0>(info.param).mode, "text_set",
                                std::get<1>(info.param));
    });

// ---- measure page ------------------------------------------------------------------------

TEST(MeasurePage, SourcesHighlightedFor216AndUnknownDigitNotDrawn) {
    Page p;
    p.state.menu_id = 216;
    // Slots count from 0, so this is item 3. Source 5 has no digit to show, while source 1 in slot
    // 0 shows as 2.
    p.state.meas_source[2] = 5;
    p.state.meas_source[0] = 1;
    draw_measure_page(*p.fb, p.state);
    // Item 3: base row 99, inverse cells from row 116.
    EXPECT_TRUE(holds(*p.fb, {small_inv(13, 116, 34), small_inv(18, 116, 35),
                              small_inv(glyph_label_mark, 116, 37)}));
    // Just the digit's cell is left out; the cells around it are still drawn inverse.
    EXPECT_TRUE(blank(*p.fb, 116, 126, 36, 36));
    EXPECT_TRUE(holds(*p.fb, {small_inv(2, 36, 36)}));  // item 1 source CH2
    // The types are normal, one row below the base.
    EXPECT_TRUE(holds(*p.fb, {big(text_measure_type_short_zh[0][0], 20, 34)}));
}

TEST(MeasurePage, TypesHighlightedFor116) {
    Page zh;
    // With menu 116 the highlight is on the types, with 216 on the sources. The highlighted part
    // sits one row higher than its normal form: an inverse type in slot 1 is at the base row 59,
    // and a normal source is at 77, where an inverse one would be at 76.
    zh.state.menu_id = 116;
    // Type 4 takes its text from the table of long names, whose third glyph starts at column 38.
    zh.state.meas_type[1] = 4;
    zh.state.meas_source[1] = 0;
    draw_measure_page(*zh.fb, zh.state);
    EXPECT_TRUE(holds(*zh.fb, {big_inv(text_measure_type_long_zh[1][0], 59, 34),
                               big_inv(text_measure_type_long_zh[1][2], 59, 38), small(13, 77, 34),
                               small(1, 77, 36), small(glyph_label_mark, 77, 37)}));

    Page en(1);
    en.state.menu_id = 116;
    en.state.meas_type[4] = 11;
    draw_measure_page(*en.fb, en.state);
    EXPECT_TRUE(holds_prop(*en.fb, 6, 34, text_measure_title_en));
    // Slot 4 has its base at 40 * 4 + 19 = 179, and en type texts start 5 rows below that, at 184.
    // Type 11 is the last one with a text.
    EXPECT_TRUE(holds_prop(*en.fb, 40 * 4 + 19 + 5, 34, text_measure_type_en[11], 0xFF));
}

TEST(MeasurePage, TypeAboveElevenDrawsNoTypeText) {
    for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
        Page p(text_set);
        // 12 is the first type past the end of the texts and 255 the largest a byte can hold. Both
        // are tried with the types highlighted, so an empty inverse box would be caught too.
        p.state.meas_type[0] = 12;
        p.state.meas_type[1] = 255;
        p.state.menu_id = 116;
        draw_measure_page(*p.fb, p.state);
        EXPECT_TRUE(blank(*p.fb, 19, 35, 34, 39)) << int(text_set);
        EXPECT_TRUE(blank(*p.fb, 59, 75, 34, 39)) << int(text_set);
        EXPECT_TRUE(holds(*p.fb, {small(13, 37, 34)}));  // the source is still drawn
    }
}

TEST(MeasurePage, ItemOutsideTheFiveSlotsDrawsNothing) {
    Page p;
    // Valid slots run from 0 to 4, so 5 and -1 are the nearest values outside on either side. The
    // slot is signed, so a check of the upper end alone would let -1 through.
    draw_measure_item(*p.fb, p.state, 5);
    draw_measure_item(*p.fb, p.state, -1);
    // Looks at the whole screen, since a slot outside the range could put its cells far from the
    // usual rows.
    EXPECT_TRUE(blank(*p.fb, 0, 239, 0, 39));
}

}  // namespace
}  // namespace glintdeck
