/*
 * Checks that two sample records are combined into math points and that those points are drawn as
 * a trace. The parameterised test runs the whole path, from mode to operation to points to frame
 * buffer, on constant channels, so the expected picture is one horizontal line. The last test
 * skips the arithmetic and hands the drawing code its points directly, to pin down the joins
 * around clipped values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/ascii_picture.h"
#include "wave/math_points.h"
#include "wave/trace_plot.h"

namespace glintdeck {
namespace {

struct MathCase {
    const char* name;
    uint8_t math_mode;
    uint8_t ch1, ch2;
    int row;  // the row of the horizontal line; -1 for no trace
};

class MathTrace : public ::testing::TestWithParam<MathCase> {};

TEST_P(MathTrace, SteadyChannelsGiveOneLine) {
    const MathCase& c = GetParam();
    uint8_t ch1[kSampleRecordSize], ch2[kSampleRecordSize];
    std::memset(ch1, c.ch1, sizeof ch1);
    std::memset(ch2, c.ch2, sizeof ch2);
    const uint8_t op = math_operation(c.math_mode);
    FrameBuffer fb;
    // No case expects its line on row 200, so this pixel can only survive if drawing fails to
    // clear the old picture.
    fb.set_pixel(200, 200);
    if (!is_math_trace(op)) {
        EXPECT_EQ(c.row, -1);
        return;
    }
    uint8_t points[kWorkBufferSize] = {};
    build_math_points(points, ch1, ch2, op);
    draw_math_trace(fb, points);
    EXPECT_FALSE(fb.pixel(200, 200)) << "cleared first";
    // Point i is drawn at x = 263 - i, so these 248 columns run from point 247 up to point 0.
    for (int x = 16; x <= 263; ++x) {
        for (int y = 0; y < kScreenHeight; ++y)
            ASSERT_EQ(fb.pixel(x, y), y == c.row) << "x " << x << " y " << y;
    }
    EXPECT_FALSE(fb.pixel(15, c.row));
}

// The row is the point minus 9: 100 + 100 - 127 = 73 gives row 64, and 100 - 100 + 129 = 129 gives
// row 120.
INSTANTIATE_TEST_SUITE_P(
    Modes, MathTrace,
    ::testing::Values(MathCase{"sum", 0, 100, 100, 64},  // point 73
                      MathCase{"sum_bit6", 0x40, 100, 100, 64},
                      MathCase{"ch1_minus_ch2", 1, 100, 100, 120},  // point 129
                      MathCase{"ch1_minus_ch2_bit6", 0x41, 100, 100, 120},
                      MathCase{"ch2_minus_ch1", 2, 90, 140, 170},  // 140 - 90 + 129 = 179
                      MathCase{"no_math", 0x81, 100, 100, -1},
                      MathCase{"spectrum", 3, 100, 100, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MathTrace, ClippedStretchShowsOnlyTheJoinsToTheBorder) {
    // Points 10 (sums of 127 or less) are invisible; the joins from and to the visible
    // neighbours run up to value 28, the top row inside the grid.
    uint8_t points[kWorkBufferSize] = {};
    std::memset(points, 73, 248);
    // Points 1 and 2 land at x 262 and 261. A join is drawn in the column of its later point, so
    // the return to 73 shows at x 260.
    points[1] = points[2] = 10;
    FrameBuffer fb;
    draw_math_trace(fb, points);
    EXPECT_TRUE(test::region_matches(fb, 259, 17,
                                     {
                                         ".....",  // 17
                                         ".....",  // 18: the border row
                                         ".#.#.",  // 19 = value 28: x 262 and 260
                                         ".#.#.",
                                     }));
    for (int y = 19; y <= 64; ++y) {
        EXPECT_TRUE(fb.pixel(262, y)) << y;
        EXPECT_FALSE(fb.pixel(261, y)) << y;  // 10 to 10: nothing
        EXPECT_TRUE(fb.pixel(260, y)) << y;
    }
    // Row 64 is value 73, where the join starts, so nothing may be lit below it.
    EXPECT_FALSE(fb.pixel(262, 65));
}

}  // namespace
}  // namespace glintdeck
