/*
 * Checks what draw_channel_page writes into a frame buffer for given settings. Each test fills in
 * the state of a Page, draws once, and then probes cells by row and column with holds, holds_prop
 * and blank. State has to be set before the draw, since the buffer keeps what was drawn at that
 * moment. Menu byte n belongs to item n + 1, and the items' values lie 40 rows apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/param_name.h"
#include "tests/text/menu_cells.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::blank;
using test::Cell;
using test::holds;
using test::holds_prop;
using test::small;

// Glyph codes for the sign after a number. Digits need no constant because their glyph code is the
// digit itself, as in small(4, 84, 34).
constexpr uint8_t kMega = 23, kTimes = 69;

// Tests that leave text_set alone expect the zh texts, so they depend on the default that
// StateRecord gives it.
struct Page {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;

    // Points into the state, so a write through it shows in the next draw. Any number other than 1
    // selects channel 2.
    uint8_t* menu(uint8_t channel) { return channel == 1 ? state.ch1_menu : state.ch2_menu; }
    uint16_t& sensitivity(uint8_t channel) {
        return channel == 1 ? state.ch1_sensitivity : state.ch2_sensitivity;
    }
};

struct BandwidthCase {
    const char* name;
    uint16_t sensitivity;
    uint8_t option;
    uint8_t bandwidth;
    std::vector<Cell> cells;  // row 84; empty: the row stays blank
};

class ChannelBandwidth
    : public ::testing::TestWithParam<std::tuple<BandwidthCase, uint8_t /*channel*/>> {};

TEST_P(ChannelBandwidth, Row84) {
    const auto& [c, channel] = GetParam();
    Page p;
    p.sensitivity(channel) = c.sensitivity;
    p.menu(channel)[1] = c.option;
    p.state.bandwidth = c.bandwidth;
    // The other channel's bytes must not matter.
    p.menu(channel == 1 ? 2 : 1)[1] = 2;
    // Option 2 at sensitivity 500 gives a blank row, so a page that read the wrong channel would
    // fail the cases that expect digits.
    p.sensitivity(channel == 1 ? 2 : 1) = 500;
    draw_channel_page(*p.fb, p.state, channel);
    if (c.cells.empty()) {
        // Columns 33 to 39, both included, cover the whole value area, so a stray digit or sign
        // anywhere in it is caught.
        EXPECT_TRUE(blank(*p.fb, 84, 92, 33, 39)) << c.name;
    }
    for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*p.fb, {cell})) << c.name;
}

// Sensitivity 199 shows 20 even with option 2, while at 200 the same option leaves the row blank,
// which pins the boundary. With option 0 the bandwidth byte decides: 40, 50, 60 and 100 are shown
// as they are, and 99 stands for any other value and gives 25. Option 1 gives 20 even at bandwidth
// 100.
const BandwidthCase kBandwidthCases[] = {
    {"low sensitivity limits",
     199,
     2,
     50,
     {small(2, 84, 34), small(0, 84, 35), small(kMega, 84, 36)}},
    {"option decides at 200", 200, 2, 50, {}},
    {"full 40", 500, 0, 40, {small(4, 84, 34), small(0, 84, 35), small(kMega, 84, 36)}},
    {"full 50", 500, 0, 50, {small(5, 84, 34), small(0, 84, 35), small(kMega, 84, 36)}},
    {"full 60", 500, 0, 60, {small(6, 84, 34), small(0, 84, 35), small(kMega, 84, 36)}},
    {"full 100",
     500,
     0,
     100,
     {small(1, 84, 34), small(0, 84, 35), small(0, 84, 36), small(kMega, 84, 37)}},
    {"full other", 500, 0, 99, {small(2, 84, 34), small(5, 84, 35), small(kMega, 84, 36)}},
    {"limited", 500, 1, 100, {small(2, 84, 34), small(0, 84, 35), small(kMega, 84, 36)}},
    {"unknown option", 65535, 255, 100, {}},
};

INSTANTIATE_TEST_SUITE_P(BothChannels, ChannelBandwidth,
                         ::testing::Combine(::testing::ValuesIn(kBandwidthCases),
                                            ::testing::Values(uint8_t(1), uint8_t(2))),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the channel number keeps the two runs of one case
                             // apart.
                             return test::param_name(std::get<0>(info.param).name, "ch",
                                                     std::get<1>(info.param));
                         });

TEST(ChannelPage, ProbeFactorOnRow164) {
    // Option n shows 10 to the power n: 0 gives 1 and 3 gives 1000, followed by the times sign.
    // The start column moves from 35 to 34 once the number has three digits.
    const struct {
        uint8_t option;
        std::vector<Cell> cells;
    } cases[] = {
        {0, {small(1, 164, 35), small(kTimes, 164, 36)}},
        {1, {small(1, 164, 35), small(0, 164, 36), small(kTimes, 164, 37)}},
        {2, {small(1, 164, 34), small(0, 164, 35), small(0, 164, 36), small(kTimes, 164, 37)}},
        {3,
         {small(1, 164, 34), small(0, 164, 35), small(0, 164, 36), small(0, 164, 37),
          small(kTimes, 164, 38)}},
    };
    for (const auto& c : cases) {
        Page p;
        p.state.ch1_menu[3] = c.option;
        draw_channel_page(*p.fb, p.state, 1);
        for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*p.fb, {cell})) << int(c.option);
    }
    Page none;
    // 4 is the first option past the known ones, and it must leave even the times sign out.
    none.state.ch1_menu[3] = 4;
    draw_channel_page(*none.fb, none.state, 1);
    EXPECT_TRUE(blank(*none.fb, 164, 172, 33, 39));
}

TEST(ChannelPage, TitleInBothTextSets) {
    Page zh;
    draw_channel_page(*zh.fb, zh.state, 2);
    EXPECT_TRUE(holds(*zh.fb, {big(text_ch_title_zh[0], 1, 34), big(text_ch_title_zh[1], 1, 36),
                               small(2, 7, 38)}));
    Page en;
    en.state.text_set = 1;
    draw_channel_page(*en.fb, en.state, 1);
    EXPECT_TRUE(holds(*en.fb, {small(13, 6, 35), small(18, 6, 36), small(1, 6, 37)}));
    // The title fills columns 35 to 37, so the cells on both sides of it must stay empty.
    EXPECT_TRUE(blank(*en.fb, 0, 18, 34, 34));
    EXPECT_TRUE(blank(*en.fb, 0, 18, 38, 39));
}

TEST(ChannelPage, OptionValuesInBothTextSets) {
    Page zh;
    zh.state.ch2_menu[0] = 2;
    zh.state.ch2_menu[2] = 1;
    zh.state.ch2_menu[4] = 1;
    draw_channel_page(*zh.fb, zh.state, 2);
    EXPECT_TRUE(
        holds(*zh.fb, {big(text_ch_coupling_gnd_zh[0], 40, 34),
                       big(text_ch_coupling_gnd_zh[1], 40, 36), big(text_ch_fine_zh[0], 120, 34),
                       big(text_on_zh[0], 200, 34), big(text_on_zh[1], 200, 36)}));
    Page en;
    en.state.text_set = 1;
    // These zeros are written out so that the expected AC, coarse and off texts do not hang on the
    // state's defaults.
    en.state.ch1_menu[0] = 0;
    en.state.ch1_menu[2] = 0;
    en.state.ch1_menu[4] = 0;
    draw_channel_page(*en.fb, en.state, 1);
    EXPECT_TRUE(holds_prop(*en.fb, 42, 34, text_ch_coupling_ac_en));
    EXPECT_TRUE(holds_prop(*en.fb, 122, 34, text_ch_coarse_en));
    EXPECT_TRUE(holds_prop(*en.fb, 202, 34, text_off_en));
    EXPECT_TRUE(holds_prop(*en.fb, 26, 34, text_ch_coupling_en));
    EXPECT_TRUE(holds_prop(*en.fb, 186, 34, text_ch_invert_en));
}

// Unknown option bytes leave the value cells empty; every label is still drawn.
TEST(ChannelPage, UnknownOptionsLeaveValuesBlank) {
    for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
        Page p;
        p.state.text_set = text_set;
        // Taken by reference, so the bytes in the state change and not a copy.
        for (uint8_t& m : p.state.ch1_menu) m = 255;
        draw_channel_page(*p.fb, p.state, 1);
        const TextSet set = text_set_of(text_set);
        for (int item = 1; item <= 5; ++item) {
            EXPECT_TRUE(blank(*p.fb, value_row(set, item), value_row(set, item) + 16, 33, 39))
                << "item " << item << " text set " << int(text_set);
            // Asks only that something is drawn here. It shows that an unknown option drops the
            // value without dropping the whole item.
            EXPECT_FALSE(blank(*p.fb, label_row(set, item), label_row(set, item) + 10, 34, 39))
                << "label of item " << item;
        }
    }
}

}  // namespace
}  // namespace glintdeck
