// The engine's own arithmetic and pictures, called directly: math points, the XY plot, the
// horizontal position and the view mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "display/engine/engine_sync.h"
#include "display/engine/view_mapping.h"
#include "display/engine/xy_display.h"
#include "tests/support/ascii_picture.h"
#include "tests/support/param_name.h"
#include "wave/math_points.h"

namespace glintdeck {
namespace {

// One row of the table: the raw mode byte, a CH1 sample, a CH2 sample and the point they must
// give. The mode is kept as the record holds it, so that a row also exercises the reduction by
// math_operation.
struct MathCase {
    uint8_t math_mode;
    uint8_t a;
    uint8_t b;
    uint8_t point;
};

class MathPoint : public ::testing::TestWithParam<MathCase> {};

// The rows fit s - 127, where s is a + b for a sum and the difference plus 256 otherwise. Mode
// 0x42 with 90 and 100 gives s = 266 and point 139. An s up to 127 gives 10 and one from 378 gives
// 250, while 128 to 136 still give 1 to 9, below that lower value.
TEST_P(MathPoint, FollowsTheOperationAndItsLimits) {
    const MathCase c = GetParam();
    const uint8_t operation = math_operation(c.math_mode);
    // Stops the case here if the mode draws no math trace, since the point compared next would
    // then mean nothing.
    ASSERT_TRUE(is_math_trace(operation));
    EXPECT_EQ(math_point(c.a, c.b, operation), c.point);
}

INSTANTIATE_TEST_SUITE_P(Table, MathPoint,
                         ::testing::Values(MathCase{0, 100, 100, 73},   // sum
                                           MathCase{1, 100, 100, 129},  // CH1 - CH2
                                           MathCase{2, 100, 100, 129},  // CH2 - CH1
                                           MathCase{0, 0, 120, 10},     // s <= 127
                                           MathCase{0, 0, 127, 10},     // s = 127 is the last 10
                                           MathCase{0, 0, 128, 1},      // 128..136 give 1..9
                                           MathCase{0, 100, 36, 9},     //
                                           MathCase{0, 200, 177, 250},  // s = 377
                                           MathCase{0, 255, 255, 250},  // s >= 378
                                           MathCase{1, 0, 255, 10},    // 1: the smallest difference
                                           MathCase{1, 255, 0, 250},   // 511
                                           MathCase{2, 30, 200, 250},  // b - a + 256 = 426
                                           MathCase{0x41, 100, 100,
                                                    129},  // bit 6 does not change the operation
                                           MathCase{0x42, 90, 100, 139}),
                         [](const auto& info) {
                             // GoogleTest needs a distinct name for each row. The expected point
                             // is not part of it, so two rows with the same mode and samples would
                             // clash.
                             return test::param_name("mode", info.param.math_mode, info.param.a,
                                                     info.param.b);
                         });

// 0x43 shows that dropping bit 6 leaves 3, which is still no trace. 0x80 and 0x81 have low bits
// that would select a sum or a difference, so bit 7 must not be masked away. This plain test can
// share the name MathPoint because the parameterised suite is registered as Table/MathPoint.
TEST(MathPoint, NoMathTraceForSpectrumOrBit7) {
    for (uint8_t mode : {3, 4, 0x43, 0x80, 0x81, 0xC0, 0xFF}) {
        EXPECT_FALSE(is_math_trace(math_operation(mode))) << int{mode};
    }
}

TEST(MathPoint, BuildsRowOneOfBothRecords) {
    uint8_t ch1[kSampleRecordSize] = {};
    uint8_t ch2[kSampleRecordSize] = {};
    for (int i = 0; i < kSampleRecordSize; ++i) {
        ch1[i] = static_cast<uint8_t>(i);
        ch2[i] = 100;
    }
    uint8_t points[256];
    // A filler that differs from the results checked below, so that a write past the last point
    // shows at index 248.
    std::memset(points, 0xEE, sizeof points);
    build_math_points(points, ch1, ch2, 0);
    EXPECT_EQ(points[0], 10);      // 0 + 100
    EXPECT_EQ(points[100], 73);    // 200 - 127
    EXPECT_EQ(points[247], 220);   // 347 - 127
    EXPECT_EQ(points[248], 0xEE);  // only 248 points
}

// A CH1 sample is the column and a CH2 sample less 10 is the row: (3, 12) lands at column 3, row
// 2. Column 0 is skipped, which also keeps the zero-filled rest of both records off the picture.
TEST(XyPlot, SetsPointsAndSkipsMissingAndWrappedValues) {
    FrameBuffer fb;
    uint8_t ch1[kSampleRecordSize] = {};
    uint8_t ch2[kSampleRecordSize] = {};
    const uint8_t xs[] = {3, 4, 5, 0, 6, 7, 255, 9};
    const uint8_t ys[] = {12, 13, 12, 12, 9, 0, 243, 244};  // 9 and 0 wrap; 243 is row 233
    for (int i = 0; i < 8; ++i) {
        ch1[300 + i] = xs[i];  // row 2 takes part as well
        ch2[300 + i] = ys[i];
    }
    plot_xy(fb, ch1, ch2);
    // The region starts at column 2, row 1, so its second line shows columns 3 and 5 of row 2, and
    // its third shows column 4 of row 3.
    EXPECT_TRUE(test::region_matches(fb, 2, 1, {"......", ".#.#..", "..#...", "......"}));
    EXPECT_TRUE(fb.pixel(255, 233));
    int set = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) set += fb.pixel(x, y);
    }
    // The three pixels in the region and (255, 233). The total catches a stray pixel that the two
    // picture checks above would not look at.
    EXPECT_EQ(set, 4);  // (9, 234) is below the screen
    // Sample 244 would be row 234, which the frame buffer has room for but the screen does not
    // show, so the rows below the screen must stay empty too.
    for (int i = kShownBytes; i < kFrameBufferBytes; ++i) EXPECT_EQ(fb.bytes[i], 0) << i;
}

struct HposCase {
    uint32_t coarse;
    uint8_t positive;
    uint8_t fine;
    uint8_t fine_positive;
    float hpos;
};

class HorizontalPosition : public ::testing::TestWithParam<HposCase> {};

// A coarse step counts 20 and a fine step 0.5, each with its own sign: coarse 3 minus and fine 5
// plus give -60 + 2.5 = -57.5.
TEST_P(HorizontalPosition, CombinesCoarseAndFineSteps) {
    const HposCase c = GetParam();
    StateRecord state;
    state.hpos_coarse = c.coarse;
    state.hpos_positive = c.positive;
    state.hpos_fine = c.fine;
    state.hpos_fine_positive = c.fine_positive;
    EXPECT_EQ(horizontal_position(state), c.hpos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HorizontalPosition,
    ::testing::Values(HposCase{3, 1, 5, 1, 62.5f}, HposCase{3, 0, 5, 1, -57.5f},
                      HposCase{3, 1, 5, 0, 57.5f}, HposCase{3, 0, 5, 0, -62.5f},
                      HposCase{0, 1, 255, 0, -127.5f}, HposCase{0, 0, 0, 1, 0.0f},
                      // the coarse count is unsigned: no wrap to -1
                      HposCase{0xFFFFFFFFu, 1, 0, 1, 4294967296.0f * 20},
                      HposCase{0xFFFFFFFFu, 0, 0, 1, -4294967296.0f * 20}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name(c.coarse, c.positive ? "plus" : "minus", c.fine,
                                c.fine_positive ? "plus" : "minus");
    });

// Builds an engine whose current and saved values agree. The factor, position and volts per
// division have to be set before take_snapshot, which saves them as the reference; tests then
// change the engine or the record to move away from it.
EngineState snapshot_of(const StateRecord& state, float mv1, float mv2, float factor) {
    EngineState engine;
    engine.time_factor = factor;
    engine.hpos = horizontal_position(state);
    engine.ch1_vdiv_mv = mv1;
    engine.ch2_vdiv_mv = mv2;
    take_snapshot(engine, state);
    return engine;
}

void expect_identity(const ViewMapping& v) {
    EXPECT_EQ(v.x_left, 0.0f);
    EXPECT_EQ(v.x_right, 250.0f);
    EXPECT_EQ(v.ch1_top, 27.0f);
    EXPECT_EQ(v.ch1_bottom, 227.0f);
    EXPECT_EQ(v.ch2_top, 27.0f);
    EXPECT_EQ(v.ch2_bottom, 227.0f);
}

TEST(ViewMapping, IdentityRightAfterASnapshot) {
    StateRecord state;
    state.hpos_coarse = 7;
    state.ch1_position = 80;
    state.ch2_position = 200;
    expect_identity(compute_view_mapping(snapshot_of(state, 500, 20, 40), state));
}

// The window doubles to 500 columns about its centre, 125, which puts its left edge at -125. The
// shift of 20 divided by the saved factor 5 takes off 4 more, giving -129 to 371. CH1 doubles
// about its zero level 127, giving -73 to 327.
TEST(ViewMapping, FollowsTimebasePositionAndVoltsPerDivision) {
    StateRecord state;
    state.ch1_position = 127;
    state.ch2_position = 100;
    EngineState engine = snapshot_of(state, 100, 200, 5);
    engine.time_factor = 10;  // twice the time per division
    state.hpos_coarse = 1;    // 20 later
    engine.hpos = horizontal_position(state);
    engine.ch1_vdiv_mv = 200;  // twice the volts per division
    state.ch2_position = 110;  // CH2 zero level 10 lower
    const ViewMapping v = compute_view_mapping(engine, state);
    EXPECT_EQ(v.x_left, -125.0f - 4.0f);
    EXPECT_EQ(v.x_right, v.x_left + 500.0f);
    EXPECT_EQ(v.ch1_top, 127.0f + 2.0f * (27.0f - 127.0f));
    EXPECT_EQ(v.ch1_bottom, v.ch1_top + 400.0f);
    EXPECT_EQ(v.ch2_top, 17.0f);
    EXPECT_EQ(v.ch2_bottom, 217.0f);
}

// Volts per division of 0 (a volts-per-division number of 0 in the record) or values that
// are not numbers: the ratio counts as 1, the mapping stays finite and still follows the
// position.
TEST(ViewMapping, RatioThatCannotBeFormedCountsAsOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair is the current value, then the saved one. In the last, both are finite and
    // positive but their quotient overflows a float.
    const float pairs[][2] = {{0, 100},   {100, 0},   {0, 0},     {nan, 100},     {100, nan},
                              {inf, 100}, {100, inf}, {-50, 100}, {3e38f, 1e-38f}};
    for (const auto& p : pairs) {
        StateRecord state;
        state.ch1_position = 120;
        EngineState engine = snapshot_of(state, p[1], 100, 5);
        engine.ch1_vdiv_mv = p[0];
        state.ch1_position = 125;
        const ViewMapping v = compute_view_mapping(engine, state);
        // With a ratio of 1 only the move from 120 to 125 remains: 27 - 5 = 22.
        EXPECT_EQ(v.ch1_top, 22.0f) << p[0] << " / " << p[1];
        EXPECT_EQ(v.ch1_bottom, 222.0f) << p[0] << " / " << p[1];
    }
}

TEST(ViewMapping, OverflowingMappingFallsBackToTheIdentity) {
    StateRecord state;
    state.ch1_position = 0;
    EngineState engine = snapshot_of(state, 1, 100, 1);
    engine.ch1_vdiv_mv = 3e38f;   // a finite ratio whose bottom overflows
    engine.time_factor = 1e-30f;  // a window shift of 1e40 columns
    // Overwrites the 1 saved by the snapshot so that the time ratio stays 1 and only the shift,
    // -1e10 / 1e-30, leaves the float range.
    engine.time_factor_saved = 1e-30f;
    engine.hpos = -1e10f;
    const ViewMapping v = compute_view_mapping(engine, state);
    EXPECT_EQ(v.ch1_top, 27.0f);
    EXPECT_EQ(v.ch1_bottom, 227.0f);
    EXPECT_EQ(v.x_left, 0.0f);
    EXPECT_EQ(v.x_right, 250.0f);
}

// A saved factor of 0 cannot divide the shift, so it counts as 1: the 20 of one coarse step moves
// the window by 20 columns and its width stays 250.
TEST(ViewMapping, SavedTimeFactorOfZeroKeepsTheWindowFinite) {
    StateRecord state;
    EngineState engine = snapshot_of(state, 1, 1, 0);
    state.hpos_coarse = 1;
    engine.hpos = horizontal_position(state);
    const ViewMapping v = compute_view_mapping(engine, state);
    EXPECT_EQ(v.x_left, -20.0f);
    EXPECT_EQ(v.x_right, 230.0f);
}

// The engine works on a copy, so the shared record may change before it writes back. Each
// write-back therefore applies only while the store still holds the value it was based on: a mark
// of 3 is cleared, but the 4 that replaced it stays.
TEST(EngineSync, WriteBacksLeaveANewerRecordAlone) {
    auto shared = std::make_unique<SharedInstrument>();
    shared->data.state.display_kind = 7;
    write_back_display_kind_8(*shared);
    EXPECT_EQ(shared->data.state.display_kind, 8);
    shared->data.state.display_kind = 3;  // the link stored a newer record meanwhile
    write_back_display_kind_8(*shared);
    EXPECT_EQ(shared->data.state.display_kind, 3);

    shared->data.state.menu_mark = 3;
    write_back_menu_mark_cleared(*shared, 3);
    EXPECT_EQ(shared->data.state.menu_mark, 0);
    shared->data.state.menu_mark = 4;
    write_back_menu_mark_cleared(*shared, 3);
    EXPECT_EQ(shared->data.state.menu_mark, 4);
}

// Flags taken from the store are merged into those still pending in the copy, then cleared in the
// store. Overwriting the copy would lose slot 0, and leaving the store set would report slot 3
// again at the next take. Samples are simply copied over.
TEST(EngineSync, ReadoutChangeFlagsAreMovedNotCopied) {
    auto shared = std::make_unique<SharedInstrument>();
    auto copy = std::make_unique<InstrumentData>();
    copy->meas_changed.flags[0] = 1;  // taken earlier, not yet handled
    shared->data.meas_changed.flags[3] = 1;
    shared->data.ch2_samples[5] = 77;
    take_instrument_data(*shared, *copy);
    EXPECT_EQ(copy->ch2_samples[5], 77);
    const uint8_t expected[kReadoutSlots] = {1, 0, 0, 1, 0};
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        EXPECT_EQ(copy->meas_changed.flags[slot], expected[slot]) << slot;
        EXPECT_EQ(shared->data.meas_changed.flags[slot], 0) << slot;
    }
}

}  // namespace
}  // namespace glintdeck
