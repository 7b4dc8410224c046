// Reference and save/recall pages: slot numbering, value lines and the mark.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/text/menu_cells.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::blank;
using test::holds;
using test::holds_prop;
using test::small;

// state.text_set is 0 for the first of these and 1 for the second. The two sets have rows of their
// own, so a check must ask label_row and value_row for the set the page was drawn in.
constexpr TextSet kZh = TextSet::chinese, kEn = TextSet::english;

// Each Page has a new frame buffer and a new state record, so nothing drawn for one case can
// satisfy or spoil the checks of another.
struct Page {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;

    explicit Page(uint8_t text_set = 0) { state.text_set = text_set; }
};

// Row of the small index glyph on the chinese pages. Items count from 1 and stand 40 rows apart:
// item 1 is at 28, item 3 at 28 + 40 * 2 = 108, item 5 at 188.
uint16_t index_row(int item) {
    return static_cast<uint16_t>(28 + 40 * (item - 1));
}

// ref_page counts from 0, so 1 is the page of slots 6 to 10. Its item 1 reads ref_shown[5], the
// only flag set here, and item 2 must therefore say hidden. The chinese index is a letter code, 11
// for the first slot, which gives 16 for slot 6 and 20 for slot 10.
TEST(ReferencePage, SecondPageNumbersAndShownSlots) {
    Page zh;
    zh.state.ref_page = 1;
    zh.state.ref_shown[5] = 1;
    draw_reference_page(*zh.fb, zh.state, 0);
    EXPECT_TRUE(holds(*zh.fb, {small(16, index_row(1), 38), small(20, index_row(5), 38),
                               big(text_ref_title_zh[0], 22, 34), big(text_ref_shown_zh[0], 40, 34),
                               big(text_ref_hidden_zh[0], 80, 34)}));

    Page en(1);
    en.state.ref_page = 1;
    en.state.ref_shown[5] = 1;
    draw_reference_page(*en.fb, en.state, 0);
    PropText label = text_ref_item_en;
    // The slot number is the code at position 5 of the label, and it is the slot plus 3: slot 6
    // gives 9.
    label[5] = 9;
    EXPECT_TRUE(holds_prop(*en.fb, label_row(kEn, 1), 34, label));
    EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, 1), 34, text_ref_shown_en));
    EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, 2), 34, text_ref_hidden_en));
    label[5] = 13;  // slot 10
    EXPECT_TRUE(holds_prop(*en.fb, label_row(kEn, 5), 34, label));
}

TEST(ReferencePage, FirstPageIndexesAToE) {
    Page zh;
    draw_reference_page(*zh.fb, zh.state, 0);
    for (int item = 1; item <= 5; ++item)
        EXPECT_TRUE(holds(*zh.fb, {small(uint8_t(10 + item), index_row(item), 38)}));
}

// The flags are mixed on purpose: slot 3 is hidden and the others are shown. A drawer that still
// looked at ref_shown in page mode would get at least one of the five values wrong.
TEST(ReferencePage, PageModeShowsTheFixedValueEverywhere) {
    Page en(1);
    en.state.ref_page_mode = 1;
    for (uint8_t& shown : en.state.ref_shown) shown = 1;
    en.state.ref_shown[2] = 0;
    draw_reference_page(*en.fb, en.state, 0);
    for (int item = 1; item <= 5; ++item)
        EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, item), 34, text_fixed_value_en)) << item;
}

// Column 38 of the value rows starts out set so that blanking shows.
void fill_mark_column(FrameBuffer& fb) {
    for (int row = 0; row < kScreenHeight; ++row) fb.byte_at(row, 38) = 0xFF;
}

// The cell is looked up at the chinese value rows even when the page is english, as
// NoMarkBlanksEveryMarkCell does for text set 1.
bool mark_cell_blank(const FrameBuffer& fb, int item) {
    return blank(fb, value_row(kZh, item), value_row(kZh, item) + 15, 38, 39);
}

// The mark counts items from 1, so 3 puts two glyphs and the check at row 120, the value row of
// item 3. The other four cells must keep the 0xFF put there beforehand: with a valid mark the
// drawer leaves them alone. Only a mark that fits no item clears them, as the next test shows.
TEST(SlotPages, MarkReplacesOneValueAndLeavesTheOtherMarkCells) {
    for (bool reference : {true, false}) {
        Page zh;
        fill_mark_column(*zh.fb);
        if (reference)
            draw_reference_page(*zh.fb, zh.state, 3);
        else
            draw_slot_page(*zh.fb, zh.state, 3);
        EXPECT_TRUE(holds(*zh.fb, {big(text_mark_zh[0], 120, 34), big(text_mark_zh[1], 120, 36),
                                   big(big_glyph_check, 120, 38)}));
        for (int item : {1, 2, 4, 5}) EXPECT_FALSE(mark_cell_blank(*zh.fb, item)) << item;

        Page en(1);
        if (reference)
            draw_reference_page(*en.fb, en.state, 3);
        else
            draw_slot_page(*en.fb, en.state, 3);
        EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, 3), 34, text_mark_en));
        EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, 2), 34,
                               reference ? text_ref_hidden_en : text_slot_value_en));
    }
}

// Items run from 1 to 5, so 0, 6 and 255 all mean that no item is marked; 6 is the first value
// past the end. Both pages must then clear all five cells in both text sets, or an earlier check
// would stay on the screen.
TEST(SlotPages, NoMarkBlanksEveryMarkCell) {
    for (uint8_t mark : {uint8_t(0), uint8_t(6), uint8_t(255)}) {
        for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
            for (bool reference : {true, false}) {
                Page p(text_set);
                fill_mark_column(*p.fb);
                if (reference)
                    draw_reference_page(*p.fb, p.state, mark);
                else
                    draw_slot_page(*p.fb, p.state, mark);
                for (int item = 1; item <= 5; ++item)
                    EXPECT_TRUE(mark_cell_blank(*p.fb, item))
                        << "mark " << int(mark) << " item " << item;
            }
        }
    }
}

// slot_page 2 shows slots 6 to 10, whereas ref_page is already 1 on its second page. Slot 10 is
// the single glyph 10, not two digits. The english half leaves slot_page at its default and
// expects slots 1 to 5.
TEST(SlotPage, SecondPageNumbersInBothTextSets) {
    Page zh;
    zh.state.slot_page = 2;
    draw_slot_page(*zh.fb, zh.state, 0);
    for (int item = 1; item <= 5; ++item)
        EXPECT_TRUE(holds(*zh.fb, {small(uint8_t(item + 5), index_row(item), 38)}));
    EXPECT_TRUE(
        holds(*zh.fb, {big(text_slot_title_zh[0], 22, 34), big(text_slot_value_zh[0], 40, 34)}));

    Page en(1);
    draw_slot_page(*en.fb, en.state, 0);
    for (int item = 1; item <= 5; ++item) {
        // The english index stands one row higher and two columns further left than the chinese
        // one: row 27 and column 36 for item 1.
        EXPECT_TRUE(holds(*en.fb, {small(uint8_t(item), uint16_t(27 + 40 * (item - 1)), 36)}));
        EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, item), 34, text_slot_value_en));
    }
    EXPECT_TRUE(holds_prop(*en.fb, title_row(kEn), 34, text_slot_title_en));
}

// Mode 9 brings up the fixed value here, just as mode 1 does on the reference page.
TEST(SlotPage, PageModeShowsTheFixedValue) {
    Page zh;
    zh.state.slot_page_mode = 9;
    draw_slot_page(*zh.fb, zh.state, 0);
    for (int item = 1; item <= 5; ++item) {
        EXPECT_TRUE(holds(*zh.fb, {big(text_fixed_value_zh[0], value_row(kZh, item), 34),
                                   big(text_fixed_value_zh[1], value_row(kZh, item), 36)}));
    }
}

}  // namespace
}  // namespace glintdeck
