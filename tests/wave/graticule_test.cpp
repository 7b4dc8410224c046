/*
 * Checks the drawn screen frame and graticule pixel by pixel, then the engine passes that put them
 * into layers. The waveform window spans x 13..263 and y 18..218, with a division every 25 pixels
 * and a minor step every 5; the coordinates in the tests follow from these numbers. The label is
 * drawn over the grid from x 120 in cells 8 pixels wide, so a test of grid dots must leave those
 * cells out. Buffers are filled with stray pixels first, to show that drawing replaces what was
 * there.
 */
#include "wave/graticule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/engine/layer_passes.h"
#include "tests/support/ascii_picture.h"
#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::region_matches;

struct Screen {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();

    // The graticule over a frame buffer full of stray pixels.
    FrameBuffer graticule(uint8_t kind) {
        // 0x5A has both set and clear bits, so a byte that drawing leaves alone differs from a
        // blank one and from a filled one.
        std::memset(fb->bytes, 0x5A, kShownBytes);
        draw_graticule(*fb, kind);
        // Returns a copy, so an earlier picture stays intact when the same Screen draws another
        // kind.
        return *fb;
    }
};

TEST(ScreenFrame, CoversEverythingOutsideTheWaveformWindow) {
    FrameBuffer fb;
    std::memset(fb.bytes, 0x5A, sizeof fb.bytes);
    draw_screen_frame(fb);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // The border rows and columns themselves, 18 and 218, 13 and 263, count as inside and
            // must be left clear by the frame.
            const bool outside = y < 18 || y > 218 || x < 13 || x > 263;
            ASSERT_EQ(fb.pixel(x, y), outside) << "x " << x << " y " << y;
        }
    }
    // The bytes past the visible area were filled with 0x5A too, so drawing the frame has to clear
    // the whole buffer.
    for (int i = kShownBytes; i < kFrameBufferBytes; ++i) EXPECT_EQ(fb.bytes[i], 0);
}

TEST(Graticule, TopLeftCornerBorderTicksAndDots) {
    Screen s;
    // Border column 13, 3-pixel ticks on the minor rows 23 and 28, the 2-pixel ticks
    // hanging from row 18 at x 18 and 23, and nothing else inside the grid.
    EXPECT_TRUE(region_matches(
        s.graticule(3), 12, 17,
        {".............", ".############", ".#....#....#.", ".#....#....#.", ".#...........",
         ".#...........", ".###.........", ".#...........", ".#...........", ".#...........",
         ".#...........", ".###.........", ".#..........."}));
}

TEST(Graticule, CentreCrossHasThreePixelTicks) {
    Screen s;
    // The picture starts at x 130, y 112. The centre lies five divisions right of 13 and four
    // below 18, at x 138, y 118, which is the ninth character of the seventh row.
    EXPECT_TRUE(region_matches(s.graticule(3), 130, 112,
                               {".................",  // 112
                                ".......###.......",  // 113: tick of the vertical centre line
                                ".................", ".................", ".................",
                                "...#....#....#...",  // 117
                                "...#...###...#...",  // 118: centre line, a minor row
                                "...#....#....#...",  // 119
                                ".................", ".................", ".................",
                                ".......###.......",  // 123
                                "................."}));
}

TEST(Graticule, RightBorderRunsIntoTheSoftKeyColumn) {
    Screen s;
    const FrameBuffer fb = s.graticule(3);
    for (int x = 13; x < kScreenWidth; ++x) {
        EXPECT_TRUE(fb.pixel(x, 18)) << x;
        EXPECT_TRUE(fb.pixel(x, 218)) << x;
    }
    // The lines across the soft key column are 40 pixels apart, counted from the top border at 18.
    for (int y : {58, 98, 138, 178}) {
        for (int x = 264; x < kScreenWidth; ++x) EXPECT_TRUE(fb.pixel(x, y)) << x << "," << y;
        EXPECT_FALSE(fb.pixel(260, y));  // only the right-border tick x 261..263 inside
        EXPECT_TRUE(fb.pixel(261, y));
    }
    EXPECT_TRUE(region_matches(
        fb, 259, 16, {"......", "......", "######", "....#.", "....#.", "....#.", "....#."}));
    // The rows next to 58 are clear, so the separating line is one pixel thick.
    EXPECT_FALSE(fb.pixel(264, 57));
    EXPECT_FALSE(fb.pixel(264, 59));
}

TEST(Graticule, EveryMinorRowAndColumnOfADivisionLineHasItsDot) {
    Screen s;
    const FrameBuffer fb = s.graticule(3);
    // The default label has four cells, 4 * 8 = 32 pixels from x 120, and is 9 rows high. Grid
    // dots in that area may be covered by glyphs.
    const auto under_label = [](int x, int y) {
        return x >= 120 && x < 152 && y >= 205 && y <= 213;
    };
    for (int y = 18; y <= 218; y += 5) {
        for (int x = 38; x <= 238; x += 25)
            EXPECT_TRUE(under_label(x, y) || fb.pixel(x, y)) << x << "," << y;
    }
    // Only the division rows between the borders are visited. None of them crosses rows 205..213,
    // so no exception for the label is needed.
    for (int y = 43; y <= 193; y += 25) {
        for (int x = 18; x <= 258; x += 5) EXPECT_TRUE(fb.pixel(x, y)) << x << "," << y;
        // Pixels beside the dots at x 18 and 258 must be clear; otherwise a solid line would pass
        // the loop above.
        EXPECT_FALSE(fb.pixel(19, y));
        EXPECT_FALSE(fb.pixel(257, y));
    }
}

// Label cells by display kind: codes, cells, the lowered cell.
struct LabelCase {
    uint8_t kind;
    std::vector<uint8_t> codes;
    int lowered_cell;
};

// Runs the same checks for each label case, so a new display kind needs only another entry in the
// list of values.
class GridLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(GridLabel, CellsReplaceTheGridUnderThemAndOnlyThere) {
    Screen s;
    const LabelCase& c = GetParam();
    const FrameBuffer fb = s.graticule(c.kind);
    const int cells = static_cast<int>(c.codes.size());
    for (int i = 0; i < cells; ++i) {
        // A lowered cell starts at row 207 instead of 205 and ends at 215. With -1 no cell index
        // matches, so all stay level.
        const int top = 205 + (i == c.lowered_cell ? 2 : 0);
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(fb.byte_at(top + r, 15 + i), font_8x9[c.codes[i]][r])
                << "cell " << i << " row " << r;
    }
    // Beside the label rows 205..213 keep the whole grid: the division dots at x 113 and
    // x 188 on rows 208 and 213, and at x 163 unless a sixth cell covers it.
    EXPECT_TRUE(fb.pixel(113, 208));
    EXPECT_TRUE(fb.pixel(113, 213));
    // x 163 lies in byte column 20, which is cell 5 counted from 15, so only a label of six cells
    // covers this dot.
    if (cells < 6) {
        EXPECT_TRUE(fb.pixel(163, 208));
        EXPECT_TRUE(fb.pixel(163, 213));
    }
    EXPECT_TRUE(fb.pixel(188, 208));
}

const std::vector<uint8_t> kDefault(text_grid_label_default.begin(), text_grid_label_default.end());

// Kinds without a label of their own, including 0 and 255, must show the default one. The kind
// forms the test name and names must be unique, so no kind may be listed twice.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridLabel,
    ::testing::Values(
        LabelCase{1, {text_grid_label_kind_1.begin(), text_grid_label_kind_1.end()}, -1},
        LabelCase{4, {text_grid_label_kind_4.begin(), text_grid_label_kind_4.end()}, -1},
        LabelCase{7, {text_grid_label_kind_7.begin(), text_grid_label_kind_7.end()}, 4},
        LabelCase{8, {text_grid_label_kind_8.begin(), text_grid_label_kind_8.end()}, -1},
        LabelCase{3, kDefault, -1}, LabelCase{0, kDefault, -1}, LabelCase{2, kDefault, -1},
        LabelCase{5, kDefault, -1}, LabelCase{6, kDefault, -1}, LabelCase{9, kDefault, -1},
        LabelCase{255, kDefault, -1}),
    [](const auto& info) { return "kind_" + std::to_string(info.param.kind); });

TEST(Graticule, CentreTicksUnderTheLabelAreReplaced) {
    Screen s;
    const FrameBuffer fb = s.graticule(3);  // "Stop" covers x 120..151
    // These are the minor rows that cross the label. Without it, each would have a centre tick at
    // x 137..139, inside the label's third cell.
    for (int y : {208, 213}) {
        EXPECT_FALSE(fb.pixel(137, y) && fb.pixel(138, y) && fb.pixel(139, y));
        EXPECT_EQ(fb.byte_at(y, 17), font_8x9[text_grid_label_default[2]][y - 205]);
    }
}

TEST(Graticule, KindSevenThenEightReplacesTheLoweredCell) {
    Screen s;
    const FrameBuffer seven = s.graticule(7);
    EXPECT_EQ(seven.byte_at(215, 19), font_8x9[text_grid_label_kind_7[4]][8]);
    // "t" and the lowered ellipsis, whose dots sit on the baseline of the text (row 211).
    EXPECT_TRUE(region_matches(
        seven, 144, 205,
        {"................", "...#............", "...#............", "..###...........",
         "...#............", "...#.#..........", "....#...#..#..#.", "................",
         "................", "................", "................"}));
    const FrameBuffer eight = s.graticule(8);
    // These two rows are reached only by a lowered cell. Kind 8 keeps all its cells level, so
    // nothing may remain below row 213.
    for (int y = 214; y <= 215; ++y) EXPECT_EQ(eight.byte_at(y, 19), 0) << y;
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(eight.byte_at(205 + r, 19), font_8x9[text_grid_label_kind_8[4]][r]);
        EXPECT_EQ(eight.byte_at(205 + r, 20), font_8x9[text_grid_label_kind_8[5]][r]);
    }
}

TEST(Graticule, EnginePassesCommitTheFrameAndGraticuleLayersOnly) {
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    draw_frame_layer(*ctx);
    FrameBuffer frame;
    draw_screen_frame(frame);
    // Kinds 7 and 8 are drawn into the same layer with no clearing in between. The layer must
    // still equal a fresh drawing of kind 8, so the second pass has to remove the lowered cell of
    // the first.
    ctx->engine.display_kind_copy = 7;
    draw_graticule_layer(*ctx);
    ctx->engine.display_kind_copy = 8;
    draw_graticule_layer(*ctx);
    FrameBuffer grid;
    draw_graticule(grid, 8);
    EXPECT_EQ(std::memcmp(store->layers[kFrameLayer], frame.bytes, kShownBytes), 0);
    EXPECT_EQ(std::memcmp(store->layers[kGraticuleLayer], grid.bytes, kShownBytes), 0);
    // A commit to any other layer fails here, as does a missing commit to one of these two.
    for (int n = 0; n < kLayerCount; ++n) {
        EXPECT_EQ(store->committed[n] != 0, n == kGraticuleLayer || n == kFrameLayer) << n;
    }
}

}  // namespace
}  // namespace glintdeck
