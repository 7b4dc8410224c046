/*
 * Checks the math page in two ways: by probing the cells that draw_math_page writes, and by
 * comparing the window names it shows with the windows the spectrum code really applies. For the
 * second check, applied_window runs a constant input through the spectrum and reads coefficients
 * from the result, identify matches them to a table of known windows, and the name found there is
 * compared with the page's text. The last argument of draw_math_page decides whether the window
 * and zoom items are drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/instrument_data.h"
#include "tests/text/menu_cells.h"
#include "text/menu/page_drawers.h"
#include "text/texts.h"
#include "wave/spectrum.h"
#include "wave/trace_plot.h"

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

// Lives in an unnamed namespace, so the Page types of other test files can differ without a clash.
struct Page {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;
};

TEST(MathPage, OnOffAndOperationAreHighlighted) {
    Page zh;
    // 0x83 has its top bit set and must show off, with operation 3 taken from the low bits. 0x0F
    // below has that bit clear and must show on; its low bits hold 15, which ends up at operation
    // 4.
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

// Scale steps 0 to 4 read 1, 2, 5, 10 and 20, and 200 is shown like step 4. The last digit stays
// in column 34, next to the unit, so a second digit grows to the left into column 33.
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
            // Compared in both directions: column 33 must be empty for one digit and filled for
            // two, so a leftover or missing tens digit fails.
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
        // Shows that the page was drawn at all; without this, an untouched buffer would pass the
        // blank check above.
        EXPECT_FALSE(blank(*p.fb, 112, 120, 34, 39));
    }
}

TEST(MathPage, SpectrumItemsInTextSet0) {
    Page p;
    p.state.fft_window = 1;
    p.state.fft_zoom = 2;
    // In text set 0 the labels are normal and only the values are inverse. In text set 1, tested
    // next, the labels are inverse as well.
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
    // Neither value is in range: window 200 must show the name at index 3, and zoom 0 must show a
    // factor of 5.
    p.state.fft_window = 200;
    p.state.fft_zoom = 0;
    draw_math_page(*p.fb, p.state, true);
    EXPECT_TRUE(holds_prop(*p.fb, 146, 33, text_math_window_en, 0xFF));
    EXPECT_TRUE(holds_prop(*p.fb, 162, 33, text_math_window_value[3], 0xFF));
    EXPECT_TRUE(holds_prop(*p.fb, 186, 33, text_math_zoom_en, 0xFF));
    EXPECT_TRUE(holds(*p.fb, {small_inv(glyph_zoom_x, 202, 35), small_inv(5, 202, 36)}));
}

// Cosine-sum windows by their published coefficients a0 - a1 cos + a2 cos 2 - ..., and
// their names as the page can write them. The spectrum's own tables differ from these in
// the fourth decimal at most.
struct KnownWindow {
    const char8_t* name;
    // Held without the alternating signs, because the spectrum yields magnitudes and a sign could
    // not be read back.
    std::vector<double> coefficients;
};
const KnownWindow kKnownWindows[] = {
    {u8"Rectangle", {1.0}},
    {u8"Hanning", {0.5, 0.5}},
    {u8"Hamming", {0.54, 0.46}},
    {u8"B-Harris", {0.35875, 0.48829, 0.14128, 0.01168}},
    {u8"Flattop", {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}},
};

// The coefficients of the window the spectrum applies for `window`, read back from its
// output: a steady input c has, under a periodic cosine-sum window, the magnitude c a0 in
// bin 0, c ak / 2 in bin k and nothing above the last term.
std::vector<double> applied_window(uint8_t window) {
    auto spectrum = std::make_unique<SpectrumState>();
    StateRecord state;
    state.fft_window = window;
    state.fft_zoom = 1;
    // Has to run before compute_spectrum, so that the transform works with the window under test.
    update_spectrum_window(*spectrum, state);
    uint8_t input[kSpectrumInputSize];
    std::memset(input, 200, sizeof input);
    uint8_t work[kWorkBufferSize] = {};
    if (!compute_spectrum(*spectrum, state, input, work)) return {};
    std::vector<double> a;
    // Undoes the scaling for an input of 200: bin 0 is divided by 200, the others by 100. With
    // Hanning, bin 0 holds 200 * 0.5 = 100 and bin 1 holds 200 * 0.5 / 2 = 50, so both come out as
    // 0.5 and bins 2 to 7 as 0.
    for (int k = 0; k < 8; ++k) a.push_back(spectrum->magnitudes[k] / (k == 0 ? 200.0 : 100.0));
    return a;
}

std::optional<size_t> identify(const std::vector<double>& measured) {
    // Wide enough for differences in the fourth decimal, yet far below the 0.04 that separates
    // Hanning from Hamming, the two closest entries.
    constexpr double kTolerance = 1e-3;
    for (size_t i = 0; i < std::size(kKnownWindows); ++i) {
        const std::vector<double>& c = kKnownWindows[i].coefficients;
        bool same = true;
        // A bin past a window's last coefficient has to be near 0. Without that, a window with
        // extra terms could match a shorter one.
        for (size_t k = 0; k < measured.size(); ++k)
            same = same && std::abs(measured[k] - (k < c.size() ? c[k] : 0.0)) < kTolerance;
        if (same) return i;
    }
    return std::nullopt;
}

std::vector<uint8_t> letters_of(const PropText& text) {
    std::vector<uint8_t> letters;
    for (uint8_t code : text) {
        if (code != prop_fill && code != prop_narrow_space && code != prop_wide_space)
            letters.push_back(code);
    }
    return letters;
}

TEST(MathPage, EachWindowIsNamedAfterTheWindowTheSpectrumApplies) {
    for (uint8_t window = 0; window <= 3; ++window) {
        const std::optional<size_t> known = identify(applied_window(window));
        // Must be an ASSERT: it leaves the test when there is no match, and the next line
        // dereferences the result.
        ASSERT_TRUE(known) << "window " << int(window) << " is no known cosine-sum window";
        const std::u8string name(kKnownWindows[*known].name);
        // Letters only: the spaces that centre a text are no part of its name.
        const PropText& shown = text_math_window_value[window];
        EXPECT_EQ(letters_of(shown), letters_of(prop_text<10>(name)))
            << "window " << int(window) << " is not named "
            << std::string(name.begin(), name.end());
        // The window names are the same in both text sets, so one expected text serves for both.
        for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
            Page page;
            page.state.text_set = text_set;
            page.state.fft_window = window;
            draw_math_page(*page.fb, page.state, true);
            EXPECT_TRUE(holds_prop(*page.fb, 162, 33, shown, 0xFF)) << int(text_set);
        }
    }
}

}  // namespace
}  // namespace glintdeck
