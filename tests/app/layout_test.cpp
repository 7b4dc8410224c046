// The window's arithmetic without painting: dialog units, the screen rectangle, the knob
// step codes and the knob picture's points.
#include <gtest/gtest.h>

#include <climits>

#include "app/output/dialog_units.h"
#include "app/output/screen_rect.h"
#include "app/window/front_panel_keys.h"
#include "app/window/knob_geometry.h"
#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

struct MulDivCase {
    int n, numerator, denominator, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalfAwayFromZero) {
    const MulDivCase c = GetParam();
    EXPECT_EQ(mul_div(c.n, c.numerator, c.denominator), c.expected);
}

// 1 * 6 / 4 is 1.5 and becomes 2, -1 gives -1.5 and becomes -2, so halves go away from zero on
// both sides. INT_MAX * 2 does not fit an int, so the product needs a wider type before the
// division.
INSTANTIATE_TEST_SUITE_P(
    Table, MulDivTest,
    ::testing::Values(MulDivCase{18, 6, 4, 27}, MulDivCase{1, 6, 4, 2}, MulDivCase{3, 6, 4, 5},
                      MulDivCase{-1, 6, 4, -2}, MulDivCase{337, 12, 8, 506}, MulDivCase{5, 7, 4, 9},
                      MulDivCase{0, 6, 4, 0}, MulDivCase{INT_MAX, 2, 2, INT_MAX}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name(c.n, "times", c.numerator, "over", c.denominator);
    });

TEST(DialogUnits, BaseWidthIsTheRoundedAverageOfTheLetters) {
    // The sum over 52 letters is 337 here, 6.48 on average, which rounds to 6; one pixel more,
    // 338, is exactly 6.5 and rounds up to 7.
    EXPECT_EQ(base_units_from(52 * 6 + 25, 12), (BaseUnits{6, 12}));
    EXPECT_EQ(base_units_from(52 * 6 + 26, 12), (BaseUnits{7, 12}));
}

// Horizontal values are multiplied by the base width over 4, vertical ones by the base height over
// 8: 330 * 6 / 4 = 495 and 72 * 12 / 8 = 108.
TEST(DialogUnits, EachOfPositionAndSizeIsConvertedOnItsOwn) {
    // F1 at 330,72 30x24 with the base units of a 9-point SimSun (6 by 12).
    EXPECT_EQ(dlu_to_pixels({330, 72, 30, 24}, {6, 12}), (PixelRect{495, 108, 45, 36}));
    // 1.5 pixels per unit: a rounded size, not the difference of rounded corners.
    EXPECT_EQ(dlu_to_pixels({1, 1, 1, 1}, {6, 12}), (PixelRect{2, 2, 2, 2}));
}

TEST(ScreenRect, GroupBoxRectMovedByTheOuterWindowThenTrimmed) {
    const PixelRect group_box = dlu_to_pixels({6, 36, 318, 264}, {6, 12});  // 9,54 477x396
    // The box spans 9 to 486 and 54 to 450. The left edge moves in by 1, the right by 8 and the
    // bottom by 40, while the top stays. Without an offset argument all four edges shift, by 3
    // across and 22 down.
    EXPECT_EQ(screen_rect_from_group_box(group_box, {0, 0}), (ScreenRect{10, 54, 478, 410}));
    EXPECT_EQ(screen_rect_from_group_box(group_box), (ScreenRect{13, 76, 481, 432}));
}

struct KnobStepCase {
    int knob_number, delta, step;
    uint8_t code;
};

class KnobStepTest : public ::testing::TestWithParam<KnobStepCase> {};

TEST_P(KnobStepTest, NegatedClampedDeltaOnTheCentreCode) {
    const KnobStepCase c = GetParam();
    const KnobStep s = knob_step(c.knob_number, c.delta);
    EXPECT_EQ(s.step, c.step);
    EXPECT_EQ(s.code, c.code);
}

// The step is added to the knob's centre code: for knob 5, -40 becomes 40, is clamped to 15, and
// 176 + 15 = 191. INT_MIN has no positive counterpart in an int, so negating it before clamping
// would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, KnobStepTest,
    ::testing::Values(KnobStepCase{5, -40, 15, 191},                            // CH1 volts/div
                      KnobStepCase{5, 1, -1, 175}, KnobStepCase{7, 0, 0, 240},  // time/div
                      KnobStepCase{1, 20, -15, 33}, KnobStepCase{3, -1, 1, 113},
                      KnobStepCase{7, -15, 15, 255}, KnobStepCase{7, INT_MIN, 15, 255},
                      KnobStepCase{1, INT_MAX, -15, 33}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name("knob", c.knob_number, "delta", c.delta, "step", c.step);
    });

TEST(KnobTable, PicturesInIdOrderAndCentreCodesInTheirBands) {
    const auto knobs = front_panel_knobs();
    ASSERT_EQ(knobs.size(), 7u);
    const int spins[] = {1027, 1028, 1029, 1030, 1031, 1032, 1033};
    const int centres[] = {48, 176, 80, 208, 144, 112, 240};
    for (size_t i = 0; i < knobs.size(); ++i) {
        EXPECT_EQ(knobs[i].picture_id, 1034 + static_cast<int>(i));
        EXPECT_EQ(knobs[i].spin_id, spins[i]);
        // The centres lie 32 apart and a step reaches 15 to either side, so the bands never meet:
        // 48 covers 33 to 63, and the band of 80 starts at 65.
        EXPECT_EQ(knob_centre_code(knobs[i].number), centres[i]);
    }
}

TEST(KnobGeometry, ThirtyPixelItemAtAngleZero) {
    const KnobPolygons p = knob_polygons({0, 0, 30, 30}, 0);
    EXPECT_EQ(p.square, (std::array<KnobPoint, 4>{{{25, 15}, {15, 25}, {5, 15}, {15, 5}}}));
    EXPECT_EQ(p.star,
              (std::array<KnobPoint, 8>{
                  {{23, 15}, {17, 17}, {15, 23}, {13, 17}, {7, 15}, {13, 13}, {15, 7}, {17, 13}}}));
}

TEST(KnobGeometry, ItemOffsetMovesEveryPoint) {
    const KnobPolygons p = knob_polygons({100, 40, 30, 30}, 0);
    EXPECT_EQ(p.square[0], (KnobPoint{125, 55}));
    EXPECT_EQ(p.star[4], (KnobPoint{107, 55}));
}

TEST(KnobGeometry, WholeTurnsDrawTheSamePicture) {
    const KnobPolygons zero = knob_polygons({0, 0, 30, 30}, 0);
    for (int angle : {24, -24, 48, 24 * 1000}) {
        const KnobPolygons p = knob_polygons({0, 0, 30, 30}, angle);
        EXPECT_EQ(p.square, zero.square) << angle;
        EXPECT_EQ(p.star, zero.star) << angle;
    }
}

// With the centre at 15.5, one step gives 15.5 + 10 * cos 15 = 25.16 and 15.5 + 10 * sin 15 =
// 18.09, truncated to 25 and 18. -9 steps are -135 degrees, the same direction as 225.
TEST(KnobGeometry, GrowingAngleTurnsClockwiseOnScreen) {
    // 15 degrees clockwise: the first corner moves down from (25, 15).
    EXPECT_EQ(knob_polygons({0, 0, 30, 30}, 1).square[0], (KnobPoint{25, 18}));
    // The largest single step, 15, turns the picture by 225 degrees: up and left.
    EXPECT_EQ(knob_polygons({0, 0, 30, 30}, 15).square[0], (KnobPoint{8, 8}));
    // A negative remainder points the same way as the positive one.
    EXPECT_EQ(knob_polygons({0, 0, 30, 30}, -9).square, knob_polygons({0, 0, 30, 30}, 15).square);
}

TEST(KnobGeometry, OddSizesTruncateTowardZero) {
    // 31 x 20: insets 5 and 3, shrunk 21 x 14, rx 10, ry 7, centre 15.5, 10.5.
    const KnobPolygons p = knob_polygons({0, 0, 31, 20}, 0);
    // The fraction is cut off each point: 15.5 + 10 = 25.5 gives 25, and 10.5 - 7 = 3.5 gives 3.
    EXPECT_EQ(p.square, (std::array<KnobPoint, 4>{{{25, 10}, {15, 17}, {5, 10}, {15, 3}}}));
}

}  // namespace
}  // namespace glintdeck
