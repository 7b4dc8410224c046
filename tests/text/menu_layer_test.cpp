// The menu pass: page selection, the marked second pass, which status elements it draws
// and what it leaves alone.
#include "text/menu/menu_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "display/engine/menu_pass.h"
#include "tests/support/param_name.h"
#include "tests/text/menu_cells.h"
#include "text/menu/page_grid.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::blank;
using test::holds;
using test::small;

// A private store and context for one menu pass. Members are initialised in declaration order and
// the context takes a reference to the store, so the store must stay first.
struct Pass {
    std::unique_ptr<LayerStore> store = std::make_unique<LayerStore>();
    std::unique_ptr<TurnContext> ctx = std::make_unique<TurnContext>(*store);

    StateRecord& state() { return ctx->data.state; }
    // Only differences of this count mean anything to the tests: they read it before and after a
    // pass to learn how many commits it made.
    uint32_t changes() const { return store->change_count.load(std::memory_order_acquire); }

    // Layer 11 as a frame buffer, for the cell checks.
    std::unique_ptr<FrameBuffer> layer() const {
        // This reads the committed layer and not the context's working buffer, so a cell check on
        // it also proves that the pass committed. Only kShownBytes are copied; the rows below them
        // say nothing about the layer.
        auto fb = std::make_unique<FrameBuffer>();
        std::memcpy(fb->bytes, store->layers[kMenuLayer], kShownBytes);
        return fb;
    }
};

// ---- page selection ----------------------------------------------------------------------

struct SelectionCase {
    uint8_t menu_id;
    PageKind kind;
};

class PageSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(PageSelection, MenuIdSelectsItsPage) {
    EXPECT_EQ(page_kind_for(GetParam().menu_id), GetParam().kind)
        << "menu_id " << int(GetParam().menu_id);
}

// Besides the listed pages, the values take their direct neighbours (4, 8, 16, 20, 115, 117, 217)
// and both ends of the byte, so a table entry shifted by one shows up as a page where trigger is
// expected.
INSTANTIATE_TEST_SUITE_P(
    MenuIds, PageSelection,
    ::testing::Values(SelectionCase{5, PageKind::ch1}, SelectionCase{6, PageKind::math},
                      SelectionCase{7, PageKind::ch2}, SelectionCase{15, PageKind::display},
                      SelectionCase{17, PageKind::acquire}, SelectionCase{21, PageKind::reference},
                      SelectionCase{22, PageKind::slots}, SelectionCase{116, PageKind::measure},
                      SelectionCase{216, PageKind::measure}, SelectionCase{0, PageKind::trigger},
                      SelectionCase{4, PageKind::trigger}, SelectionCase{8, PageKind::trigger},
                      SelectionCase{16, PageKind::trigger}, SelectionCase{20, PageKind::trigger},
                      SelectionCase{115, PageKind::trigger}, SelectionCase{117, PageKind::trigger},
                      SelectionCase{217, PageKind::trigger}, SelectionCase{255, PageKind::trigger}),
    [](const auto& info) { return test::param_name("menu", info.param.menu_id); });

// The nine are the ids 5, 6, 7, 15, 17, 21, 22, 116 and 216. A new page id has to raise this count
// and gain a case in the selection list above.
TEST(PageKindTable, HoldsOnlyTheListedPagesBesidesTrigger) {
    int non_trigger = 0;
    for (uint8_t kind : page_kind_table) non_trigger += kind != uint8_t(PageKind::trigger);
    EXPECT_EQ(non_trigger, 9);
}

// The pass draws the page of its menu_id: each page's first title glyph (set 0).
TEST(MenuPass, DrawsTheSelectedPageTitle) {
    // Both channel pages start with the same glyph, so the title alone can't tell 5 from 7. The
    // digit check after the loop settles that for channel 2.
    const struct {
        uint8_t menu_id;
        uint8_t title;
    } cases[] = {{5, text_ch_title_zh[0]},        {7, text_ch_title_zh[0]},
                 {6, text_math_title_zh[0]},      {15, text_display_title_zh[0]},
                 {17, text_acquire_title_zh[0]},  {21, text_ref_title_zh[0]},
                 {22, text_slot_title_zh[0]},     {116, text_measure_title_zh[0]},
                 {216, text_measure_title_zh[0]}, {4, text_trig_title_zh[0]},
                 {255, text_trig_title_zh[0]}};
    for (const auto& c : cases) {
        Pass p;
        p.state().menu_id = c.menu_id;
        draw_menu_layer(*p.ctx);
        EXPECT_TRUE(holds(*p.layer(), {big(c.title, 1, 34)})) << "menu_id " << int(c.menu_id);
    }
    Pass ch2;
    ch2.state().menu_id = 7;
    draw_menu_layer(*ch2.ctx);
    EXPECT_TRUE(holds(*ch2.layer(), {small(2, 7, 38)}));
}

// ---- the marked pass ---------------------------------------------------------------------

TEST(MenuPass, UnmarkedPassCommitsOnce) {
    Pass p;
    const uint32_t before = p.changes();
    draw_menu_layer(*p.ctx);
    EXPECT_EQ(p.changes(), before + 1);
    EXPECT_EQ(p.store->committed[kMenuLayer], 1);
}

TEST(MenuPass, MarkedPassCommitsTwiceAndKeepsTheUnmarkedPage) {
    // Two pages from the reference and slot group and one channel page, each in both text sets, so
    // that neither the page nor the script of the mark can leave traces in the final layer.
    for (uint8_t menu_id : {uint8_t(21), uint8_t(22), uint8_t(5)}) {
        for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
            Pass unmarked;
            unmarked.state().menu_id = menu_id;
            unmarked.state().text_set = text_set;
            draw_menu_layer(*unmarked.ctx);

            Pass marked;
            marked.state().menu_id = menu_id;
            marked.state().text_set = text_set;
            marked.state().menu_mark = 3;
            // The count is taken after the setup, so the difference of two covers just the marked
            // picture and the unmarked one that replaces it.
            const uint32_t before = marked.changes();
            draw_menu_layer(*marked.ctx);

            EXPECT_EQ(marked.changes(), before + 2) << "menu_id " << int(menu_id);
            // The pass itself resets the mark; otherwise the next pass would show it again and
            // commit twice as well.
            EXPECT_EQ(marked.state().menu_mark, 0);
            EXPECT_EQ(std::memcmp(marked.store->layers[kMenuLayer],
                                  unmarked.store->layers[kMenuLayer], kShownBytes),
                      0)
                << "menu_id " << int(menu_id) << " text set " << int(text_set);
        }
    }
}

// What the first commit of a marked pass shows: the mark over the value of its item, in
// both text sets, with the rest of the menu layer drawn as usual.
TEST(MenuPass, FirstPictureOfAMarkedPassCarriesTheMark) {
    Pass zh;
    zh.state().menu_id = 21;
    zh.state().menu_mark = 3;
    // Drawing the picture directly stops short of the commits, which makes the marked state
    // visible. The result is therefore read from the context's buffer and not through layer().
    // Mark 3 lands on row 120, with its 16 pixel glyphs two columns apart.
    draw_menu_picture(zh.ctx->fb, zh.state(), false);
    EXPECT_TRUE(holds(zh.ctx->fb, {big(text_mark_zh[0], 120, 34), big(text_mark_zh[1], 120, 36),
                                   big(big_glyph_check, 120, 38), small(glyph_plus, 3, 12)}));
    EXPECT_EQ(zh.state().menu_mark, 3) << "only the pass clears the mark";

    Pass en;
    en.state().menu_id = 22;
    en.state().text_set = 1;
    en.state().menu_mark = 5;
    draw_menu_picture(en.ctx->fb, en.state(), false);
    // In text set 1 the mark is proportional text, so it is compared as a run of pixels from
    // column 34 and not cell by cell. Mark 5 lands on row 202.
    EXPECT_TRUE(test::holds_prop(en.ctx->fb, 202, 34, text_mark_en));
}

// ---- status elements -------------------------------------------------------------------

TEST(MenuPass, PositionMarkerOnlyForShortTimebasesWithoutXy) {
    // Timebase 21 is the last one with a marker and 22 the first without. The XY case uses
    // timebase 5, which would have a marker otherwise, so the mode alone removes it.
    const struct {
        uint8_t timebase;
        uint8_t xy_mode;
        bool marker;
    } cases[] = {{0, 0, true}, {21, 0, true}, {22, 0, false}, {5, 1, false}, {255, 0, false}};
    for (const auto& c : cases) {
        Pass p;
        p.state().timebase = c.timebase;
        p.state().xy_mode = c.xy_mode;
        // Coarse 0 keeps the marker near the centre of the window, inside the columns checked
        // below.
        p.state().hpos_coarse = 0;
        draw_menu_layer(*p.ctx);
        const auto fb = p.layer();
        EXPECT_EQ(!blank(*fb, 14, 17, 0, 33), c.marker)
            << "timebase " << int(c.timebase) << " xy " << int(c.xy_mode);
        EXPECT_TRUE(holds(*fb, {small(glyph_plus, 3, 12)}));  // the rest of the top line
    }
}

TEST(MenuPass, SpectrumScaleAndWindowOnlyInSpectrumMode) {
    Pass off;
    // Arbitrary start values that a pass outside spectrum mode has to leave untouched. The zoom is
    // set as well, to show that it doesn't switch anything on by itself.
    off.ctx->engine.spectrum.start = -7;
    off.ctx->engine.spectrum.step = 77;
    off.state().fft_zoom = 2;
    draw_menu_layer(*off.ctx);
    EXPECT_TRUE(blank(*off.layer(), 205, 213, 0, 32));
    EXPECT_EQ(off.ctx->engine.spectrum.start, -7);
    EXPECT_EQ(off.ctx->engine.spectrum.step, 77);

    Pass on;
    on.ctx->engine.fft_mode = 1;
    on.state().fft_zoom = 2;
    draw_menu_layer(*on.ctx);
    EXPECT_TRUE(holds(*on.layer(), {small(1, 205, 4), small(2, 205, 5), small(5, 205, 6),
                                    small(glyph_mega, 205, 7)}));
    // In spectrum mode the pass also writes the window into the engine, so drawing the menu has an
    // effect beyond the picture.
    EXPECT_EQ(on.ctx->engine.spectrum.step, 256);
    EXPECT_EQ(on.ctx->engine.spectrum.start, 128);
}

TEST(MenuPass, SetsTheTimeFactorFromTheTimebase) {
    Pass p;
    p.state().timebase = 9;
    draw_menu_layer(*p.ctx);
    EXPECT_FLOAT_EQ(p.ctx->engine.time_factor, 1e3f);
    // Timebases end at 30, so 31 has no factor of its own. The second pass must run on the same
    // context, because the 1e3 it expects is the value left by the first.
    p.state().timebase = 31;
    draw_menu_layer(*p.ctx);
    EXPECT_FLOAT_EQ(p.ctx->engine.time_factor, 1e3f);
}

// ---- bad records -------------------------------------------------------------------------

// Whatever the record holds, the menu layer draws only into its own places: nothing in the
// middle of the waveform window, nothing below the stored rows, and no marker row beyond
// column 33.
void expect_stays_in_place(Pass& p, const char* what) {
    // Glyphs starting on row 220 reach rows 234 and 235, which the buffer holds but the layer
    // doesn't store. Clearing that part first ties the check of rows 236 to 239 to this draw
    // alone, also when one Pass is used again and again.
    std::memset(p.ctx->fb.bytes + kShownBytes, 0, kFrameBufferBytes - kShownBytes);
    draw_menu_layer(*p.ctx);
    const FrameBuffer& fb = p.ctx->fb;
    // Rows 18 to 203 lie between the position marker, which ends on row 17, and the spectrum scale
    // on row 205. Column 32 is the last one left of the menu page, whose titles start at column
    // 34.
    EXPECT_TRUE(blank(fb, 18, 203, 0, 32)) << what << " menu_id " << int(p.state().menu_id);
    EXPECT_TRUE(blank(fb, 236, 239, 0, 39)) << what;
    EXPECT_EQ(p.state().menu_mark, 0);
}

TEST(MenuPass, ExtremeRecordsStayInPlace) {
    for (int menu_id = 0; menu_id < 256; ++menu_id) {
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
            Pass p;
            uint8_t payload[kStateRecordSize];
            std::memset(payload, fill, sizeof payload);
            MeasChanged changed;
            decode_state_record(p.state(), changed, payload);
            // The id is set after decoding, which would otherwise replace it with the fill byte.
            p.state().menu_id = static_cast<uint8_t>(menu_id);
            p.ctx->engine.fft_mode = fill != 0;
            expect_stays_in_place(p, fill ? "all ones" : "all zeros");
        }
    }
}

TEST(MenuPass, RandomRecordsStayInPlace) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(730);
    std::uniform_int_distribution<int> byte(0, 255);
    // One Pass serves all rounds, so each draw also meets the buffer and engine state that the
    // previous record left behind.
    Pass p;
    for (int i = 0; i < 3000; ++i) {
        uint8_t payload[kStateRecordSize];
        for (uint8_t& b : payload) b = static_cast<uint8_t>(byte(rng));
        MeasChanged changed;
        decode_state_record(p.state(), changed, payload);
        // Small values are where the tables are: pull some fields into range.
        if (i % 2) {
            // The moduli let in one value past the valid ones: trigger type 3 and timebase 31 both
            // have nothing to draw. The shifted coarse count reaches at most 255 << 23 =
            // 2139095040, which fits in 32 bits, and spreads the rounds over the readout's ranges.
            p.state().trig_type = static_cast<uint8_t>(byte(rng) % 4);
            p.state().timebase = static_cast<uint8_t>(byte(rng) % 32);
            p.state().hpos_coarse = static_cast<uint32_t>(byte(rng)) << (byte(rng) % 24);
        }
        p.ctx->engine.fft_mode = static_cast<uint8_t>(byte(rng) & 1);
        expect_stays_in_place(p, "random");
    }
}

}  // namespace
}  // namespace glintdeck
