/*
 * Tests the drawers that turn sample records into trace pixels, and the reordering of sample
 * pairs. Record column i appears at x 263 - i and value v on row v - 9; a value of 0 is a missing
 * sample. draw_trace takes two values per column and adds to the buffer, while draw_columns takes
 * one value per column and clears the shown rows first. Most checks read a screen column back as
 * runs of set rows through runs_in_column, so gaps and dots count as much as end points.
 */
#include "wave/trace_plot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ascii_picture.h"

namespace glintdeck {
namespace {

using test::region_matches;

// Set rows of screen column x as inclusive runs, top to bottom.
std::vector<std::pair<int, int>> runs_in_column(const FrameBuffer& fb, int x) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < kScreenHeight; ++y) {
        if (!fb.pixel(x, y)) continue;
        // A row directly below the last run extends it, and a gap starts a new one: rows 51, 52
        // and 54 become {51, 52}, {54, 54}.
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

using Runs = std::vector<std::pair<int, int>>;

// A column's two values lie kSampleRowSize bytes apart. The record starts zeroed, so columns a
// test does not set count as missing.
struct SampleRecord {
    uint8_t bytes[kSampleRecordSize] = {};
    void set(int column, uint8_t a, uint8_t b) {
        bytes[column] = a;
        bytes[column + kSampleRowSize] = b;
    }
};

// The whole record is filled, also past the 248 drawn columns, so the empty column at x 15 shows
// that the drawer stops by itself.
TEST(PairDrawer, ConstantRecordIsOneLineAcrossTheDrawnColumns) {
    SampleRecord r;
    std::memset(r.bytes, 100, sizeof r.bytes);
    FrameBuffer fb;
    draw_trace(fb, r.bytes, kSampleRowSize);
    for (int x = 16; x <= 263; ++x) ASSERT_EQ(runs_in_column(fb, x), (Runs{{91, 91}})) << x;
    EXPECT_TRUE(runs_in_column(fb, 15).empty());
    EXPECT_TRUE(runs_in_column(fb, 264).empty());
}

struct Samples {
    int first, last;  // record columns; column 0 is drawn at x 263, column 247 at x 16
    uint8_t a, b;     // the two values of each column; 0 is a missing one
};

// Runs are given in rows, so values 60..90 read as {51, 81}. An empty list demands a blank column.
struct PairCase {
    const char* name;
    std::vector<Samples> samples;
    std::vector<std::pair<int, Runs>> columns;  // screen column x and its runs (none: empty)
};

class PairDrawerJoins : public ::testing::TestWithParam<PairCase> {};

// Two neighbouring columns share the step between them: from 60 to 120 the midpoint is 90, and
// each column is extended to it. Columns outside the listed ranges stay missing, so the first and
// last ones have no outer join.
TEST_P(PairDrawerJoins, SplitEachStepAtTheMidpointBetweenItsColumns) {
    const PairCase& c = GetParam();
    SampleRecord r;
    for (const Samples& s : c.samples)
        for (int column = s.first; column <= s.last; ++column) r.set(column, s.a, s.b);
    FrameBuffer fb;
    draw_trace(fb, r.bytes, kSampleRowSize);
    for (const auto& [x, runs] : c.columns) EXPECT_EQ(runs_in_column(fb, x), runs) << "x " << x;
}

// The missing_values case has one column without its first value and one without its second;
// either is enough to drop the column. Its neighbours then keep their single rows 51, 111 and 61.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairDrawerJoins,
    ::testing::Values(
        PairCase{"rising_step",
                 {{0, 0, 60, 60}, {1, 1, 120, 120}},
                 {{263, {{51, 81}}},   // values 60..90
                  {262, {{81, 111}}},  // values 90..120
                  {261, {}}}},
        PairCase{"step_across_a_byte_column",
                 {{0, 7, 60, 60},      // x 263..256, byte column 32
                  {8, 15, 120, 120}},  // x 255..248, byte column 31
                 {{257, {{51, 51}}}, {256, {{51, 81}}}, {255, {{81, 111}}}, {254, {{111, 111}}}}},
        PairCase{"falling_step",
                 {{0, 0, 120, 120}, {1, 1, 60, 60}},
                 {{263, {{81, 111}}}, {262, {{51, 81}}}}},
        // A column takes part in two joins and keeps what the first did to it: the spike's
        // low end is first pulled down to 90 by its left neighbour, then halfway from 90
        // (not from 120) towards its right neighbour.
        PairCase{"column_keeps_its_first_join_for_its_second",
                 {{0, 0, 60, 60}, {1, 1, 120, 120}, {2, 2, 60, 60}},
                 {{263, {{51, 81}}},    // values 60..90
                  {262, {{66, 111}}},   // values 75..120
                  {261, {{51, 66}}}}},  // values 60..75
        // A column with a missing value is neither drawn nor bridged.
        PairCase{
            "missing_values",
            {{0, 0, 60, 60}, {1, 1, 0, 100}, {2, 2, 120, 120}, {3, 3, 100, 0}, {4, 4, 70, 70}},
            {{263, {{51, 51}}}, {262, {}}, {261, {{111, 111}}}, {260, {}}, {259, {{61, 61}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels set beforehand must survive, because traces are laid over what the buffer already holds.
// Column 247 holds 20 and 30: 20 would be row 11, above the grid, so its run starts at row 19 and
// ends at 21.
TEST(PairDrawer, OrsIntoTheFrameBufferAndClipsToTheGrid) {
    SampleRecord r;
    r.set(0, 1, 255);      // whole column: only values 28..226 land
    r.set(247, 20, 30);    // last drawn column, at x 16
    r.set(248, 100, 100);  // beyond the drawn columns
    FrameBuffer fb;
    fb.set_pixel(300, 5);
    fb.set_pixel(263, 100);
    draw_trace(fb, r.bytes, kSampleRowSize);
    EXPECT_TRUE(fb.pixel(300, 5));
    EXPECT_EQ(runs_in_column(fb, 263), (Runs{{19, 217}}));
    EXPECT_EQ(runs_in_column(fb, 16), (Runs{{19, 21}}));
    EXPECT_TRUE(runs_in_column(fb, 15).empty());
}

// The second value has to come from kStoredRowSize: 50 and 70 give rows 41..61. Reading it at the
// sample record's distance would find 200 and stretch the run to row 191.
TEST(PairDrawer, StoredRecordUsesItsOwnRowDistance) {
    uint8_t stored[kStoredRecordSize] = {};
    stored[0] = 50;
    stored[kStoredRowSize] = 70;
    stored[kSampleRowSize] = 200;  // where a sample record's row 2 would be: ignored
    FrameBuffer fb;
    draw_trace(fb, stored, kStoredRowSize);
    EXPECT_EQ(runs_in_column(fb, 263), (Runs{{41, 61}}));
}

// One value per column, with the expected runs listed from x 263 leftwards, in record order.
struct ValueCase {
    const char* name;
    std::vector<uint8_t> values;
    Joins joins;
    std::vector<Runs> columns;  // runs of x 263, 262, ...
};

class ColumnDrawer : public ::testing::TestWithParam<ValueCase> {};

// Here the later column carries the whole join: 50 then 57 gives row 41, then rows 41..48. Dotted
// joins set every second row counted from the previous value, plus the column's own point: 41, 43,
// 45, 47 and 48 when rising, but 48, 46, 44, 42 and 41 when falling.
TEST_P(ColumnDrawer, DrawsPointsAndJoins) {
    const ValueCase& c = GetParam();
    // Zero padding up to 251 values, the largest column count used here, gives the drawer a full
    // record in which the rest is missing.
    std::vector<uint8_t> values(251, 0);
    std::copy(c.values.begin(), c.values.end(), values.begin());
    FrameBuffer fb;
    draw_columns(fb, values.data(), 248, c.joins);
    for (size_t i = 0; i < c.columns.size(); ++i)
        EXPECT_EQ(runs_in_column(fb, 263 - static_cast<int>(i)), c.columns[i]) << "column " << i;
}

// Value v is on row v - 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnDrawer,
    ::testing::Values(
        ValueCase{"gap_breaks_the_join", {40, 0, 60}, Joins::solid, {{{31, 31}}, {}, {{51, 51}}}},
        ValueCase{"solid_rising", {50, 57}, Joins::solid, {{{41, 41}}, {{41, 48}}}},
        ValueCase{"solid_falling", {57, 50}, Joins::solid, {{{48, 48}}, {{41, 48}}}},
        ValueCase{"dotted_rising",
                  {50, 57},
                  Joins::dotted,
                  {{{41, 41}}, {{41, 41}, {43, 43}, {45, 45}, {47, 48}}}},
        ValueCase{"dotted_falling",
                  {57, 50},
                  Joins::dotted,
                  {{{48, 48}}, {{41, 42}, {44, 44}, {46, 46}, {48, 48}}}},
        ValueCase{"clip_values_are_invisible_but_joins_reach_the_border",
                  {27, 100, 227},
                  Joins::solid,
                  {{}, {{19, 91}}, {{91, 217}}}},
        // Column 8 is the first of the next byte column; its join starts from column 7.
        ValueCase{"join_across_a_byte_column_boundary",
                  {50, 50, 50, 50, 50, 50, 50, 50, 60},
                  Joins::solid,
                  {{{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 41}},
                   {{41, 51}}}},
        ValueCase{"equal_neighbours_draw_only_the_point",
                  {80, 80},
                  Joins::solid,
                  {{{71, 71}}, {{71, 71}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An all-zero record draws nothing itself, so a byte left over could only come from the two pixels
// set before the call.
TEST(ColumnDrawer, ClearsTheShownRowsFirst) {
    FrameBuffer fb;
    fb.set_pixel(300, 5);
    fb.set_pixel(10, 233);
    const uint8_t values[251] = {};
    draw_columns(fb, values, 248, Joins::solid);
    for (int i = 0; i < kShownBytes; ++i) ASSERT_EQ(fb.bytes[i], 0) << i;
}

// 248 columns end at x 16 and 251 at x 13. The region starts at x 12, so its first dot is the
// column just past the longer trace.
TEST(ColumnDrawer, ColumnCountDecidesHowFarLeftTheTraceRuns) {
    uint8_t values[251];
    std::memset(values, 100, sizeof values);
    FrameBuffer fb;
    draw_columns(fb, values, 248, Joins::solid);
    EXPECT_TRUE(region_matches(fb, 12, 90, {".....", "....#", "....."}));
    draw_columns(fb, values, 251, Joins::solid);
    EXPECT_TRUE(region_matches(fb, 12, 90, {".....", ".####", "....."}));
    EXPECT_TRUE(fb.pixel(263, 91));
    EXPECT_FALSE(fb.pixel(264, 91));
}

// Checks which settings each wrapper passes on: the roll and math traces stop at x 16, while both
// spectrum traces run to x 13 and differ in their joins.
TEST(ColumnDrawer, MembersChooseColumnCountAndJoins) {
    FrameBuffer fb;
    uint8_t values[256];
    std::memset(values, 100, sizeof values);
    draw_roll_trace(fb, values);
    EXPECT_TRUE(fb.pixel(16, 91));
    EXPECT_FALSE(fb.pixel(15, 91));

    // Empties the buffer so that the math checks cannot pass on pixels of the roll trace.
    clear_frame_buffer(fb);
    draw_math_trace(fb, values);
    EXPECT_TRUE(fb.pixel(16, 91));
    EXPECT_FALSE(fb.pixel(15, 91));

    // A step from 50 to 57 separates the join styles: in the second column, x 262, the dotted join
    // skips row 42 and the solid one sets it.
    values[1] = 57;
    values[0] = 50;
    draw_spectrum_other(fb, values);
    EXPECT_TRUE(fb.pixel(13, 91));
    EXPECT_FALSE(fb.pixel(262, 42));  // dotted: 50, 52, 54, 56, 57
    EXPECT_TRUE(fb.pixel(262, 43));
    draw_spectrum_current(fb, values);
    EXPECT_TRUE(fb.pixel(262, 42));  // solid
    EXPECT_TRUE(fb.pixel(13, 91));
}

// row2_0 is the second value of column 0, the end from which column 1 is judged.
struct OrderCase {
    const char* name;
    uint8_t row2_0;
    std::vector<std::pair<uint8_t, uint8_t>> columns;  // columns 1.. before
    std::vector<std::pair<uint8_t, uint8_t>> expected;
};

class OrderPairs : public ::testing::TestWithParam<OrderCase> {};

// The distances decide: with a previous end of 100, the pair 200, 90 is 100 and 10 away, so 90
// goes first and 200 becomes the next end. Equal distances, as for 110 and 90, keep their order.
// Column 0 has no predecessor and must stay as it is.
TEST_P(OrderPairs, PutsTheValueNearerThePreviousEndFirst) {
    const OrderCase& c = GetParam();
    SampleRecord r;
    r.set(0, 7, c.row2_0);
    for (size_t i = 0; i < c.columns.size(); ++i)
        r.set(static_cast<int>(i) + 1, c.columns[i].first, c.columns[i].second);
    order_sample_pairs(r.bytes);
    EXPECT_EQ(r.bytes[0], 7);
    EXPECT_EQ(r.bytes[kSampleRowSize], c.row2_0);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(r.bytes[i + 1], c.expected[i].first) << i + 1;
        EXPECT_EQ(r.bytes[i + 1 + kSampleRowSize], c.expected[i].second) << i + 1;
    }
}

// In zeros_take_part, 0 is 5 away from the previous end and 200 is 195 away, so they swap: the
// ordering treats 0 as an ordinary value, though the drawers take it as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderPairs,
    ::testing::Values(
        OrderCase{"swaps", 100, {{200, 90}}, {{90, 200}}},
        OrderCase{"keeps", 100, {{90, 200}}, {{90, 200}}},
        OrderCase{"tie_keeps_order", 100, {{110, 90}}, {{110, 90}}},
        // The previous end is taken after the swap: 200, then 60 is nearer.
        OrderCase{"chains_after_a_swap", 100, {{200, 90}, {60, 190}}, {{90, 200}, {190, 60}}},
        OrderCase{"zeros_take_part", 5, {{200, 0}}, {{0, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glintdeck
