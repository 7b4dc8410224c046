// The status elements of the menu layer: top line (position readout, time per division,
// indicator, marker placement), position marker sprites, spectrum scale, trigger status.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/engine/engine_state.h"
#include "tests/support/ascii_picture.h"
#include "tests/support/param_name.h"
#include "tests/text/menu_cells.h"
#include "text/glyphs.h"
#include "text/menu/position_marker.h"
#include "text/menu/spectrum_scale.h"
#include "text/menu/top_line.h"
#include "text/menu/trigger_status.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::blank;
using test::Cell;
using test::holds;
using test::lead;
using test::point;
using test::small;

// Codes of the unit letters in the small font, used to check prefix and unit cells in the readouts
// below.
constexpr uint8_t kNano = 59, kMicro = 66, kMilli = 58, kSecond = 64;

// Each test builds its own, so the buffer starts blank and the record holds its defaults. Blank
// checks and cases that set few fields rely on that.
struct Fixture {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;
};

// ---- horizontal position readout -----------------------------------------------------------

struct HposCase {
    const char* name;
    uint32_t coarse;
    uint8_t fine;
    // Tells whether the fine part has the sign of the coarse part and is added, or the opposite
    // sign and is subtracted.
    bool fine_same_sign;
    std::vector<Cell> cells;  // row 3
    int first_blank_column;   // the cell after the readout stays blank (0: not checked)
};

class HposReadout : public ::testing::TestWithParam<HposCase> {};

TEST_P(HposReadout, ShowsTheCellsOfItsRange) {
    const HposCase& c = GetParam();
    Fixture f;
    f.state.hpos_positive = 1;
    // The coarse sign stays 1 in these cases, so this flag alone decides between adding and
    // subtracting.
    f.state.hpos_fine_positive = c.fine_same_sign ? 1 : 0;
    f.state.hpos_coarse = c.coarse;
    f.state.hpos_fine = c.fine;
    draw_hpos_readout(*f.fb, f.state);
    for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*f.fb, {cell})) << c.name;
    if (c.first_blank_column != 0) {
        // Rows 3 to 11 are the height of one small glyph. A readout that draws one cell too many
        // is caught here, since the list of expected cells wouldn't notice it.
        EXPECT_TRUE(blank(*f.fb, 3, 11, c.first_blank_column, c.first_blank_column));
    }
}

// One coarse count is worth 4 ns and one fine count 0.1 ns. Below 250 counts the digits are 40 l
// +/- f in tenths of a nanosecond: 100 and 5 give 4005, shown as 400.5 ns, or 3995 when
// subtracted. From 250 to 2499 they are 4 l +/- f / 10 with the division cut off: 250 and 25 give
// 1002, shown as 1.002 us. Above that the fine part is dropped and the count divided to four
// digits, as in 24999 x 2 / 5 = 9999 for 99.99 us. The cases sit on both sides of the limits.
INSTANTIATE_TEST_SUITE_P(
    ByRange, HposReadout,
    ::testing::Values(
        HposCase{"zero",
                 0,
                 0,
                 true,
                 {point(0, 3, 13), small(0, 3, 14), small(kNano, 3, 15), small(kSecond, 3, 16)},
                 17},
        HposCase{"40 l plus f",
                 100,
                 5,
                 true,
                 {lead(4, 3, 13), lead(0, 3, 14), point(0, 3, 15), small(5, 3, 16),
                  small(kNano, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"40 l minus f",
                 100,
                 5,
                 false,
                 {lead(3, 3, 13), lead(9, 3, 14), point(9, 3, 15), small(5, 3, 16)},
                 0},
        HposCase{"hundreds without thousands",
                 2,
                 0,
                 true,
                 {point(8, 3, 13), small(0, 3, 14), small(kNano, 3, 15)},
                 0},
        HposCase{"last count of the lowest range",
                 249,
                 0,
                 true,
                 {lead(9, 3, 13), lead(9, 3, 14), point(6, 3, 15), small(0, 3, 16),
                  small(kNano, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"4 l plus f tenths",
                 250,
                 25,
                 true,
                 {point(1, 3, 13), small(0, 3, 14), small(0, 3, 15), small(2, 3, 16),
                  small(kMicro, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"4 l minus f tenths",
                 2499,
                 39,
                 false,
                 {point(9, 3, 13), small(9, 3, 14), small(9, 3, 15), small(3, 3, 16)},
                 0},
        HposCase{"first count of 2 l / 5",
                 2500,
                 90,
                 true,
                 {lead(1, 3, 13), point(0, 3, 14), small(0, 3, 15), small(0, 3, 16),
                  small(kMicro, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"2 l / 5",
                 3000,
                 0,
                 true,
                 {lead(1, 3, 13), point(2, 3, 14), small(0, 3, 15), small(0, 3, 16),
                  small(kMicro, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"fine ignored above 2499",
                 24999,
                 255,
                 false,
                 {lead(9, 3, 13), point(9, 3, 14), small(9, 3, 15), small(9, 3, 16)},
                 0},
        HposCase{"l / 25",
                 25000,
                 0,
                 true,
                 {lead(1, 3, 13), lead(0, 3, 14), point(0, 3, 15), small(0, 3, 16),
                  small(kMicro, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"l / 250",
                 250000,
                 0,
                 true,
                 {point(1, 3, 13), small(0, 3, 14), small(kMilli, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"l / 2500",
                 2500000,
                 0,
                 true,
                 {lead(1, 3, 13), point(0, 3, 14), small(kMilli, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"l / 25000",
                 249999999,
                 0,
                 true,
                 {lead(9, 3, 13), lead(9, 3, 14), point(9, 3, 15), small(9, 3, 16),
                  small(kMilli, 3, 17), small(kSecond, 3, 18)},
                 19},
        HposCase{"seconds, no prefix",
                 250000000,
                 0,
                 true,
                 {point(1, 3, 13), small(0, 3, 16), small(kSecond, 3, 17)},
                 18}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces and
        // slashes are replaced. The names must still differ from each other afterwards. The cast
        // matters because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(TopLine, SignFollowsHposPositiveOnly) {
    Fixture f;
    // The two flags are set against each other in both halves, so a sign taken from the fine flag
    // would fail either way.
    f.state.hpos_positive = 0;
    f.state.hpos_fine_positive = 1;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(holds(*f.fb, {small(glyph_minus, 3, 12)}));
    f.state.hpos_positive = 1;
    f.state.hpos_fine_positive = 0;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(holds(*f.fb, {small(glyph_plus, 3, 12)}));
}

TEST(TopLine, IndicatorIsInverseOneRowHigherWhenSet) {
    Fixture f;
    f.state.top_indicator = 0;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(holds(*f.fb, {small(30, 3, 10), small(26, 3, 11)}));
    // This has to run before the second draw: the raised, inverse form starts on row 2, while the
    // normal one starts on row 3 and leaves row 2 empty.
    EXPECT_TRUE(blank(*f.fb, 2, 2, 10, 11));
    f.state.top_indicator = 1;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(holds(*f.fb, {test::small_inv(30, 2, 10), test::small_inv(26, 2, 11)}));
}

TEST(TopLine, FixedTextsSitInTheirColumns) {
    Fixture f;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(test::holds_prop(*f.fb, 3, 1, text_top_title));
    // The label fills columns 20 to 24 and the unit begins at 29, which leaves exactly the four
    // cells 25 to 28 for the time per division.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(holds(*f.fb, {small(text_top_time_label[i], 3, uint16_t(20 + i))}));
    EXPECT_TRUE(holds(*f.fb, {small(kSecond, 3, 29)}));
    // The loop starts at 1 because column 29, the first cell of the unit, was compared with
    // kSecond just above.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(holds(*f.fb, {small(text_top_time_unit[i], 3, uint16_t(29 + i))}));
}

// ---- time per division -----------------------------------------------------------------

struct TimeCase {
    uint8_t timebase;
    std::vector<Cell> cells;  // row 3, columns 25..28
    // The time per division as a multiple of the 5 ns of timebase 0.
    float factor;
};

class TimePerDivision : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimePerDivision, CellsAndTimeFactor) {
    const TimeCase& c = GetParam();
    Fixture f;
    f.state.timebase = c.timebase;
    draw_top_line(*f.fb, f.state);
    for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*f.fb, {cell}));
    // The second argument comes back when the timebase has no factor. No factor is negative, so -1
    // would expose a timebase that is wrongly treated as out of range.
    EXPECT_FLOAT_EQ(time_factor_for(c.timebase, -1.0f), c.factor);
}

// Cells and factor describe the same time. Timebase 5 shows 200 ns, and 200 / 5 = 40; timebase 11
// shows 25.0 us, and 25000 / 5 = 5000; timebase 30 shows 50.00 s, which is 1e10 times 5 ns. From
// 26 on there is no prefix, and column 28 holds a fourth digit instead.
INSTANTIATE_TEST_SUITE_P(
    Timebases, TimePerDivision,
    ::testing::Values(
        TimeCase{0, {point(5, 3, 25), small(0, 3, 26), small(0, 3, 27), small(kNano, 3, 28)}, 1.0f},
        TimeCase{
            5, {small(2, 3, 25), small(0, 3, 26), small(0, 3, 27), small(kNano, 3, 28)}, 40.0f},
        TimeCase{6, {small(4, 3, 25), small(0, 3, 26), small(0, 3, 27)}, 80.0f},
        TimeCase{
            11, {lead(2, 3, 25), point(5, 3, 26), small(0, 3, 27), small(kMicro, 3, 28)}, 5e3f},
        TimeCase{
            16, {point(1, 3, 25), small(0, 3, 26), small(0, 3, 27), small(kMilli, 3, 28)}, 2e5f},
        TimeCase{24, {small(5, 3, 25), small(0, 3, 26), small(kMilli, 3, 28)}, 1e8f},
        TimeCase{26, {point(2, 3, 25), small(5, 3, 26), small(0, 3, 27), small(0, 3, 28)}, 5e8f},
        TimeCase{30, {lead(5, 3, 25), point(0, 3, 26), small(0, 3, 27), small(0, 3, 28)}, 1e10f}),
    [](const auto& info) { return test::param_name("timebase", info.param.timebase); });

// Timebase 31 is the first past the end. The cells stay blank and the caller's factor comes back
// unchanged, which is what lets a pass keep its earlier factor.
TEST(TimePerDivision, AboveThirtyDrawsNothingAndKeepsTheFactor) {
    Fixture f;
    f.state.timebase = 31;
    draw_top_line(*f.fb, f.state);
    EXPECT_TRUE(blank(*f.fb, 0, 17, 25, 28));
    EXPECT_FLOAT_EQ(time_factor_for(31, 123.0f), 123.0f);
}

// ---- marker placement ----------------------------------------------------------------

struct MarkerCase {
    // Column and sprite together name a pixel: the point of sprites 0 to 7 is at x = 8 x column +
    // 4 + sprite. Sprites 8 and 9 are the arrows for a position beyond the left and right border.
    // A positive flag of 0 means right of the centre and 1 left of it, and equal flags add the
    // fine part while different ones subtract it.
    const char* name;
    uint8_t timebase;
    uint32_t coarse;
    uint8_t fine;
    uint8_t positive;
    uint8_t fine_positive;
    uint8_t column;
    uint8_t sprite;
};

class MarkerPlacementCase : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerPlacementCase, ColumnAndSprite) {
    const MarkerCase& c = GetParam();
    StateRecord s;
    s.timebase = c.timebase;
    s.hpos_coarse = c.coarse;
    s.hpos_fine = c.fine;
    s.hpos_positive = c.positive;
    s.hpos_fine_positive = c.fine_positive;
    const MarkerPlacement m = marker_placement(s);
    EXPECT_EQ(int(m.column), int(c.column)) << c.name;
    EXPECT_EQ(int(m.sprite), int(c.sprite)) << c.name;
}

// The centre is x = 138 and the borders are 125 pixels away, at 13 and 263. At timebase 5 the
// distance is half the coarse count: 100 gives 50, so x = 188, which is column 23 with sprite 0,
// or x = 88, column 10 with sprite 4. At timebase 0 it is 20 l +/- f / 2: 6 and 10 give 125, x =
// 263, column 32 with sprite 3. At timebase 4, fine 39 adds nothing and fine 40 adds one pixel,
// which turns the pointer into an arrow. A coarse count past the timebase's largest gives an arrow
// whatever the fine part does.
INSTANTIATE_TEST_SUITE_P(
    Positions, MarkerPlacementCase,
    ::testing::Values(MarkerCase{"centre", 0, 0, 0, 1, 1, 16, 6},
                      MarkerCase{"right of centre", 5, 100, 0, 0, 0, 23, 0},
                      MarkerCase{"left of centre", 5, 100, 0, 1, 1, 10, 4},
                      MarkerCase{"past largest l, right", 5, 251, 0, 0, 0, 31, 9},
                      MarkerCase{"past largest l, left", 5, 251, 0, 1, 0, 1, 8},
                      MarkerCase{"right border", 0, 6, 10, 0, 0, 32, 3},
                      MarkerCase{"left border", 0, 6, 10, 1, 1, 1, 1},
                      MarkerCase{"fine subtracts", 0, 6, 10, 0, 1, 31, 1},
                      // 20 l - f/2 would be 120, but l is past the largest of timebase 0.
                      MarkerCase{"past largest l though f pulls it in", 0, 7, 40, 0, 1, 31, 9},
                      MarkerCase{"difference wraps off the window", 0, 0, 10, 0, 1, 31, 9},
                      MarkerCase{"p 125 still on", 4, 125, 39, 0, 0, 32, 3},
                      MarkerCase{"p 126 off", 4, 125, 40, 0, 0, 31, 9},
                      MarkerCase{"dividing timebase", 21, 62500000, 0, 0, 0, 32, 3},
                      MarkerCase{"dividing timebase past largest", 21, 62500001, 0, 1, 1, 1, 8},
                      MarkerCase{"largest coarse count", 13, 0xFFFFFFFF, 255, 0, 1, 31, 9}),
    [](const auto& info) {
        // The same replacement as for the readout cases, needed here for spaces and commas.
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The top line only computes the placement and hands it back; the sprite is drawn by a separate
// call. The input is that of the right of centre case, so both routes must agree on column 23 and
// sprite 0.
TEST(TopLine, ReturnsTheMarkerPlacement) {
    Fixture f;
    f.state.timebase = 5;
    f.state.hpos_coarse = 100;
    f.state.hpos_positive = 0;
    f.state.hpos_fine_positive = 0;
    const MarkerPlacement m = draw_top_line(*f.fb, f.state);
    EXPECT_EQ(int(m.column), 23);
    EXPECT_EQ(int(m.sprite), 0);
}

// ---- marker sprites ------------------------------------------------------------------

TEST(MarkerSprites, CentredMarkerPointsAtTheWindowCentre) {
    Fixture f;
    // Column 16 starts at x = 128, and the point of sprite 6 is 4 + 6 = 10 pixels further, the
    // tenth position counted from zero in the rows below.
    draw_position_marker(*f.fb, 16, 6);  // x = 138
    EXPECT_TRUE(test::region_matches(*f.fb, 128, 12,
                                     {
                                         "................",
                                         ".......#######..",
                                         "........#####...",
                                         ".........###....",
                                         "..........#.....",
                                         "..........#.....",
                                         "................",
                                     }));
}

// The eight sprites shift the same pointer by one pixel each, so byte columns and sprites together
// reach any pixel. Row 17 is the last row of the pointer, where it is one pixel wide.
TEST(MarkerSprites, EverySpriteHasItsPointOnPixelFourPlusS) {
    for (uint8_t s = 0; s < 8; ++s) {
        Fixture f;
        draw_position_marker(*f.fb, 10, s);
        int set = 0, at = -1;
        // Two byte columns are scanned, because from sprite 4 on the point falls into the second
        // one: sprite 7 puts it at 80 + 11 = 91.
        for (int x = 80; x < 96; ++x) {
            if (f.fb->pixel(x, 17)) {
                ++set;
                at = x;
            }
        }
        EXPECT_EQ(set, 1) << "sprite " << int(s);
        EXPECT_EQ(at, 80 + 4 + s) << "sprite " << int(s);
    }
}

TEST(MarkerSprites, EdgeArrowsPointAtTheWindowBorders) {
    Fixture f;
    // The left arrow's tip is 5 pixels into column 1, at x = 13. The right arrow is placed at
    // column 31, so its tip is the last of its 16 pixels, 248 + 15 = 263, and x = 264 must stay
    // clear.
    draw_position_marker(*f.fb, 1, kMarkerLeftEdge);
    draw_position_marker(*f.fb, 31, kMarkerRightEdge);
    EXPECT_TRUE(test::region_matches(*f.fb, 8, 13,
                                     {
                                         ".......#........",
                                         "......##........",
                                         ".....#######....",
                                         "......##........",
                                         ".......#........",
                                     }));
    EXPECT_TRUE(f.fb->pixel(13, 15));  // the left border of the waveform window
    EXPECT_TRUE(f.fb->pixel(263, 15));
    EXPECT_FALSE(f.fb->pixel(264, 15));
}

TEST(MarkerSprites, OutOfRangeSpriteOrColumnWritesNothingOutside) {
    auto fb = std::make_unique<FrameBuffer>();
    // Sprite 10 is the first past the table, and column 255 is far beyond the 40 columns of a row.
    draw_position_marker(*fb, 16, 10);
    draw_position_marker(*fb, 255, 0);
    draw_position_marker(*fb, 39, 7);  // the right half would be column 40
    // A right half written at column 40 would turn up in column 0 of the next row, which this
    // check covers. Column 39 is left out on rows 13 to 17 only, since the left half of the last
    // marker may be drawn there.
    EXPECT_TRUE(blank(*fb, 0, 239, 0, 38));
    EXPECT_TRUE(blank(*fb, 18, 239, 39, 39));
    EXPECT_TRUE(blank(*fb, 0, 12, 39, 39));
}

// ---- spectrum scale ------------------------------------------------------------------

struct ScaleCase {
    uint8_t fft_timebase;
    uint8_t zoom;
    std::vector<Cell> number;  // row 205, columns 4..6
    // Code of the prefix glyph. With 0 the label moves one column to the left.
    uint8_t prefix;            // 0: none
};

class SpectrumScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SpectrumScale, NumberPrefixAndLabel) {
    const ScaleCase& c = GetParam();
    Fixture f;
    f.state.fft_timebase = c.fft_timebase;
    f.state.fft_zoom = c.zoom;
    draw_spectrum_scale(*f.fb, f.state);
    for (const Cell& cell : c.number) EXPECT_TRUE(holds(*f.fb, {cell}));
    // The label has no fixed place: it starts at column 8 after a prefix and at column 7 without
    // one. The counter follows it and ends on the cell that has to be blank.
    uint16_t col = 7;
    if (c.prefix != 0) {
        EXPECT_TRUE(holds(*f.fb, {small(c.prefix, 205, col++)}));
    }
    for (uint8_t code : text_spectrum_scale_unit)
        EXPECT_TRUE(holds(*f.fb, {small(code, 205, col++)}));
    EXPECT_TRUE(blank(*f.fb, 205, 213, col, col));
}

// Zoom 2 shows half the value of zoom 1: at timebase 1 the digits go from 125 to 62.5, and at
// timebase 7 from 1.25 to 625 with the next smaller prefix. The pairs 15 with 9 and 255 with 255
// go past the zoom and timebase settings and still have to give a readable number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumScale,
    ::testing::Values(ScaleCase{1, 1, {small(1, 205, 4), small(2, 205, 5), small(5, 205, 6)}, 23},
                      ScaleCase{1, 2, {lead(6, 205, 4), point(2, 205, 5), small(5, 205, 6)}, 23},
                      ScaleCase{6, 2, {point(1, 205, 4), small(2, 205, 5), small(5, 205, 6)}, 23},
                      ScaleCase{6, 0, {small(5, 205, 4), small(0, 205, 5), small(0, 205, 6)}, 21},
                      ScaleCase{7, 1, {point(1, 205, 4), small(2, 205, 5), small(5, 205, 6)}, 23},
                      ScaleCase{7, 2, {small(6, 205, 4), small(2, 205, 5), small(5, 205, 6)}, 21},
                      ScaleCase{15, 9, {small(5, 205, 4), small(0, 205, 5), small(0, 205, 6)}, 0},
                      ScaleCase{16, 1, {point(1, 205, 4), small(2, 205, 5), small(5, 205, 6)}, 21},
                      ScaleCase{17, 1, {small(5, 205, 4), small(0, 205, 5), small(0, 205, 6)}, 0},
                      ScaleCase{
                          255, 255, {point(5, 205, 4), small(0, 205, 5), small(0, 205, 6)}, 0}),
    [](const auto& info) {
        return test::param_name("timebase", info.param.fft_timebase, "zoom", info.param.zoom);
    });

// ---- trigger status ------------------------------------------------------------------

struct TriggerCase {
    const char* name;
    uint8_t trig_type;
    // Each trigger type has its own group of parameters, so a case can fill groups that are not in
    // force and show that they are ignored.
    std::vector<std::array<int, 3>> params;  // {type, index, value} of trig_params
    uint8_t acquire_mode;
    std::vector<Cell> cells;
    // Names the gaps between the parts, which the list of expected cells can't check.
    std::vector<std::array<int, 2>> blank_columns;  // first and last, on rows 222..230
};

class TriggerStatus : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerStatus, DrawsTheTypeSourceAndIconOfTheGroupInForce) {
    const TriggerCase& c = GetParam();
    Fixture f;
    f.state.trig_type = c.trig_type;
    // Groups left out keep the defaults, so the first case, with no parameters, tests channel 1 as
    // the default source.
    for (const auto& [type, index, value] : c.params)
        f.state.trig_params[type][index] = static_cast<uint8_t>(value);
    f.state.acquire_mode = c.acquire_mode;
    draw_trigger_status(*f.fb, f.state);
    for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*f.fb, {cell})) << c.name;
    for (const auto& [first, last] : c.blank_columns)
        EXPECT_TRUE(blank(*f.fb, 222, 230, first, last)) << first << ".." << last;
}

// The parts are laid out from right to left, so the width of one moves the next. A large picture
// at column 37 puts the channel name at 34 to 36, and the icon starts three columns left of the
// name, at 31: two columns of icon and one blank. The longer name of the AC line starts at 30 and
// moves the icon to 27. A picture of two large glyphs starts at 35, which puts the name at 32 and
// the icon at 29. The icon follows acquire_mode: 128 gives glyph 63, 0x40 gives 119 and 0 gives
// 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerStatus,
    ::testing::Values(
        TriggerCase{"edge_on_channel_one",
                    0,
                    {},
                    128,
                    {big(60, 220, 37), small(13, 222, 34), small(18, 222, 35), small(1, 222, 36),
                     big(63, 217, 31)},
                    {}},
        // Falling, from the AC line: the space between type and source stays blank.
        TriggerCase{"edge_falling_from_ac_line",
                    0,
                    {{0, 0, 4}, {0, 1, 1}},
                    0x40,
                    {big(83, 220, 37), small(11, 222, 30), small(13, 222, 31), small(22, 222, 33),
                     small(54, 222, 34), small(59, 222, 35), small(50, 222, 36), big(119, 217, 27)},
                    {{32, 32}}},
        // From EXT: the source sits left of the picture.
        TriggerCase{"video_from_ext",
                    2,
                    {{2, 0, 2}},
                    0,
                    {big(77, 220, 35), big(78, 220, 37), small(15, 222, 32), small(69, 222, 33),
                     small(65, 222, 34), big(64, 217, 29)},
                    {{31, 31}}},
        TriggerCase{"pulse_from_ext_divided_by_five",
                    1,
                    {{1, 0, 3}, {1, 1, 1}},
                    0,
                    {small(91, 222, 37), small(15, 222, 32), small(69, 222, 33), small(65, 222, 34),
                     small(37, 222, 35), small(5, 222, 36), big(64, 217, 29)},
                    {}},
        // The picture takes two glyphs and moves the source left; the edge group, not in
        // force, changes nothing.
        TriggerCase{"video_picture_of_two_glyphs",
                    2,
                    {{2, 0, 1}, {2, 3, 1}, {0, 0, 4}},
                    128,
                    {big(79, 220, 35), big(80, 220, 37), small(13, 222, 32), small(18, 222, 33),
                     small(2, 222, 34), big(63, 217, 29)},
                    {}},
        // AC line exists for the edge type only: no name, the icon three columns left.
        TriggerCase{"unknown_source",
                    1,
                    {{1, 0, 4}},
                    128,
                    {small(90, 222, 37), big(63, 217, 33)},
                    {{30, 32}, {35, 36}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Type 3 is the first without a group. Neither the picture nor the source nor the icon may appear,
// so the whole buffer is checked and not just the status rows.
TEST(TriggerStatusTest, TypeAboveTwoDrawsNothing) {
    Fixture f;
    f.state.trig_type = 3;
    draw_trigger_status(*f.fb, f.state);
    EXPECT_TRUE(blank(*f.fb, 0, 239, 0, 39));
}

// The 16 x 16 pictures on row 220 end in rows 234 and 235, which the frame buffer stores
// but never shows; nothing goes further.
TEST(TriggerStatusTest, StaysInsideTheStoredRows) {
    Fixture f;
    // A pattern instead of zeros, so that a zero byte written too far down is noticed as well.
    std::memset(f.fb->bytes, 0xAA, sizeof f.fb->bytes);
    draw_trigger_status(*f.fb, f.state);
    // A large glyph stores its left half in bytes 0 to 15 and its right half in 16 to 31, one byte
    // per row. Byte 14 therefore belongs on row 220 + 14 = 234 in column 37, and byte 31 on row
    // 235 in column 38. Both being there shows that the last two rows are drawn and not cut off.
    EXPECT_EQ(f.fb->byte_at(234, 37), font_16x16[60][14]);
    EXPECT_EQ(f.fb->byte_at(235, 38), font_16x16[60][31]);
    for (int row = 236; row < 240; ++row) {
        // The assertion ends the test at the first changed byte, which avoids up to 160 messages
        // for one overrun.
        for (int col = 0; col < kRowBytes; ++col) ASSERT_EQ(f.fb->byte_at(row, col), 0xAA);
    }
}

}  // namespace
}  // namespace glintdeck
