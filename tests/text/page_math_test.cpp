#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "text/menu/page_drawers.h"
#include "text/menu_cells.h"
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
};

TEST(MathPage, OnOffAndOperationAreHighlighted) {
    Page zh;
    zh.state.math_mode = 0x83;
    draw_math_page(*zh.fb, zh.state, false);
    EXPECT_TRUE(holds(*zh.fb, {big(text_math_title_zh[0], 1, 34), big_inv(text_off_zh[0], 40, 34),
                               big_inv(text_off_zh[1], 40, 36)}));
    EXPECT_TRUE(holds_prop(*zh.fb, 72, 34, text_math_operation[3], 0xFF));

    Page en;
    en.state.text_set = 1;
    en.state.math_mode = 0x0F;
    draw_math_page(*en.fb, en.state, false);
    EXPECT_TRUE(
        holds(*en.fb, {small(text_math_title_en[0], 8, 34), small(text_math_title_en[3], 8, 37)}));
    EXPECT_TRUE(holds_prop(*en.fb, 26, 34, text_math_show_en));
    EXPECT_TRUE(holds_prop(*en.fb, 42, 34, text_on_en, 0xFF));
    EXPECT_TRUE(holds_prop(*en.fb, 72, 34, text_math_operation[4], 0xFF));
}

TEST(MathPage, VerticalScaleOnRow112) {
    const struct {
        uint8_t vscale;
        std::vector<Cell> cells;
        bool column_33_blank;
    } cases[] = {
        {0, {small(1, 112, 34)}, true},
        {1, {small(2, 112, 34)}, true},
        {2, {small(5, 112, 34)}, true},
        {3, {small(1, 112, 33), small(0, 112, 34)}, false},
        {4, {small(2, 112, 33), small(0, 112, 34)}, false},
        {200, {small(2, 112, 33), small(0, 112, 34)}, false},
    };
    for (const auto& c : cases) {
        for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
            Page p;
            p.state.fft_vscale = c.vscale;
            p.state.text_set = text_set;
            draw_math_page(*p.fb, p.state, false);
            for (const Cell& cell : c.cells) EXPECT_TRUE(holds(*p.fb, {cell})) << int(c.vscale);
            for (int i = 0; i < 5; ++i) {
                EXPECT_TRUE(holds(*p.fb, {small(text_math_scale_unit[i], 112, uint16_t(35 + i))}));
            }
            EXPECT_EQ(bool(blank(*p.fb, 112, 120, 33, 33)), c.column_33_blank) << int(c.vscale);
        }
    }
}

TEST(MathPage, WithoutSpectrumTheLowerItemsStayBlank) {
    for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
        Page p;
        p.state.text_set = text_set;
        p.state.math_mode = 3;
        draw_math_page(*p.fb, p.state, false);
        EXPECT_TRUE(blank(*p.fb, 142, 212, 33, 39)) << int(text_set);
        EXPECT_FALSE(blank(*p.fb, 112, 120, 34, 39));
    }
}

TEST(MathPage, SpectrumItemsInTextSet0) {
    Page p;
    p.state.fft_window = 1;
    p.state.fft_zoom = 2;
    draw_math_page(*p.fb, p.state, true);
    EXPECT_TRUE(
        holds(*p.fb, {big(text_math_window_zh[0], 142, 34), big(text_math_window_zh[1], 142, 36),
                      small(16, 186, 33), small(16, 186, 34), small(30, 186, 35),
                      big(text_math_zoom_zh[0], 182, 36), big(text_math_zoom_zh[1], 182, 38),
                      small_inv(glyph_zoom_x, 202, 35), small_inv(2, 202, 36)}));
    EXPECT_TRUE(holds_prop(*p.fb, 162, 33, text_math_window_value[1], 0xFF));
}

TEST(MathPage, SpectrumItemsInTextSet1AndOutOfRangeValues) {
    Page p;
    p.state.text_set = 1;
    p.state.fft_window = 200;
    p.state.fft_zoom = 0;
    draw_math_page(*p.fb, p.state, true);
    EXPECT_TRUE(holds_prop(*p.fb, 146, 33, text_math_window_en, 0xFF));
    EXPECT_TRUE(holds_prop(*p.fb, 162, 33, text_math_window_value[3], 0xFF));
    EXPECT_TRUE(holds_prop(*p.fb, 186, 33, text_math_zoom_en, 0xFF));
    EXPECT_TRUE(holds(*p.fb, {small_inv(glyph_zoom_x, 202, 35), small_inv(5, 202, 36)}));
}

}  // namespace
}  // namespace glintdeck
