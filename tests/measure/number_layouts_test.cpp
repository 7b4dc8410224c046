// The six number layouts: which digit goes into which cell, which leading cells are left
// out, and the column each returns for the unit that follows.
#include "measure/number_layouts.h"

#include <gtest/gtest.h>

#include "readout_text.h"
#include "tests/support/param_name.h"
#include "text/glyphs.h"

namespace glintdeck::test {
namespace {

struct LayoutCase {
    NumberLayout layout;
    uint16_t value;
    const char* text;  // columns 33..39; column 33 is never written by the unsigned layouts
    int next_column;
};

class NumberLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NumberLayoutTest, WritesDigitsFromColumn34AndReturnsTheNextColumn) {
    const LayoutCase& c = GetParam();
    ReadoutBuffers readouts;
    fill_with_sentinel(readouts);
    const int next = put_number(c.layout, readouts.ch1_readouts, 88, c.value);
    EXPECT_EQ(slot_text(readouts.ch1_readouts, 1), c.text);
    EXPECT_EQ(next, c.next_column);
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0b10));
}

constexpr auto k13 = NumberLayout::one_three;
constexpr auto k22 = NumberLayout::two_two;
constexpr auto k31 = NumberLayout::three_one;

INSTANTIATE_TEST_SUITE_P(
    Layouts, NumberLayoutTest,
    ::testing::Values(
        LayoutCase{k13, 1234, "~ P1 2 3 4 ~ ~", 38}, LayoutCase{k13, 7, "~ P0 0 0 7 ~ ~", 38},
        LayoutCase{k22, 1234, "~ L1 P2 3 4 ~ ~", 38}, LayoutCase{k22, 999, "~ P9 9 9 ~ ~ ~", 37},
        LayoutCase{k22, 34, "~ P0 3 4 ~ ~ ~", 37}, LayoutCase{k22, 1005, "~ L1 P0 0 5 ~ ~", 38},
        LayoutCase{k31, 1045, "~ L1 L0 P4 5 ~ ~", 38},
        LayoutCase{k31, 2000, "~ L2 L0 P0 0 ~ ~", 38}, LayoutCase{k31, 625, "~ L6 P2 5 ~ ~ ~", 37},
        LayoutCase{k31, 45, "~ P4 5 ~ ~ ~ ~", 36}, LayoutCase{k31, 7, "~ P0 7 ~ ~ ~ ~", 36},
        LayoutCase{k31, 0, "~ P0 0 ~ ~ ~ ~", 36},
        // Out of range: the digit that does not fit shows the no-value mark
        // instead of another glyph or a read past the digit fonts.
        LayoutCase{k13, 12345, "~ ? 3 4 5 ~ ~", 38}, LayoutCase{k31, 65535, "~ ? L5 P3 5 ~ ~", 38}),
    [](const auto& info) {
        return test::param_name("layout", info.param.layout, "value", info.param.value);
    });

TEST(SignedLayoutTest, PutsTheSignInColumn33BeforeTheNumber) {
    ReadoutBuffers readouts;
    fill_with_sentinel(readouts);
    uint8_t* buf = readouts.ch2_readouts;
    EXPECT_EQ(put_signed(NumberLayout::one_three, buf, 48, 250, glyph_minus), 38);
    EXPECT_EQ(put_signed(NumberLayout::two_two, buf, 128, 34, glyph_blank), 37);
    EXPECT_EQ(put_signed(NumberLayout::three_one, buf, 208, 1045, glyph_minus), 38);
    EXPECT_EQ(slot_text(buf, 0), "- P0 2 5 0 ~ ~");
    EXPECT_EQ(slot_text(buf, 2), "_ P0 3 4 ~ ~ ~");
    EXPECT_EQ(slot_text(buf, 4), "- L1 L0 P4 5 ~ ~");
    EXPECT_TRUE(sentinel_outside_slots(buf, 0b10101));
}

}  // namespace
}  // namespace glintdeck::test
