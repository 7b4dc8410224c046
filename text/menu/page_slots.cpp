// Reference (stored waveforms) and save/recall (setups) pages: five numbered slots of
// ten, in two pages of five, each with a value line that a mark can replace.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

constexpr MenuText kRefTitle = menu_text(text_ref_title_zh, text_ref_title_en);
constexpr MenuText kRefShown = menu_text(text_ref_shown_zh, text_ref_shown_en);
constexpr MenuText kRefHidden = menu_text(text_ref_hidden_zh, text_ref_hidden_en);
constexpr MenuText kSlotTitle = menu_text(text_slot_title_zh, text_slot_title_en);
constexpr MenuText kSlotItem = menu_text(text_slot_title_zh, text_slot_item_en);
constexpr MenuText kSlotValue = menu_text(text_slot_value_zh, text_slot_value_en);
constexpr MenuText kFixedValue = menu_text(text_fixed_value_zh, text_fixed_value_en);
constexpr MenuText kMark = menu_text(text_mark_zh, text_mark_en);

constexpr int kItems = 5;
constexpr uint16_t kMarkColumn = 38;

// Slot number n (1..10) of item k on the first or the second page.
uint8_t slot_number(int item, uint8_t second_page) {
    return static_cast<uint8_t>(second_page != 0 ? item + 5 : item);
}

uint16_t index_row_big(int item) {
    return static_cast<uint16_t>(28 + 40 * (item - 1));
}

// The mark text over item `mark`'s value, or, with no mark, the column-38 cells of every
// value row blanked (where a mark's check glyph would have been).
void draw_mark(FrameBuffer& fb, TextSet set, uint8_t mark) {
    if (mark >= 1 && mark <= kItems) {
        draw_value(fb, set, mark, kMark);
        if (set == TextSet::chinese)
            draw_big_glyph(fb, big_glyph_check, value_row(set, mark), kMarkColumn);
        return;
    }
    for (int item = 1; item <= kItems; ++item)
        draw_big_glyph(fb, big_glyph_blank, value_row(TextSet::chinese, item), kMarkColumn);
}

}  // namespace

void draw_reference_page(FrameBuffer& fb, const StateRecord& state, uint8_t mark) {
    const TextSet set = text_set_of(state.text_set);
    draw_title(fb, set, kRefTitle);
    for (int item = 1; item <= kItems; ++item) {
        const uint8_t n = slot_number(item, state.ref_page);
        if (set == TextSet::chinese) {
            draw_big_text(fb, kRefTitle, label_row(set, item));
            draw_glyph(fb, glyph_slot_letter(n - 1), index_row_big(item), kMarkColumn);
        } else {
            draw_prop_string(fb, prop_text_with(text_ref_item_en, 5, prop_slot_index(n)),
                             label_row(set, item));
        }
        const MenuText& value = state.ref_page_mode != 0 ? kFixedValue
                                : state.ref_shown[n - 1] ? kRefShown
                                                         : kRefHidden;
        draw_value(fb, set, item, value);
    }
    draw_mark(fb, set, mark);
}

void draw_slot_page(FrameBuffer& fb, const StateRecord& state, uint8_t mark) {
    const TextSet set = text_set_of(state.text_set);
    draw_title(fb, set, kSlotTitle);
    for (int item = kItems; item >= 1; --item) {
        const uint8_t n = slot_number(item, state.slot_page);
        draw_label(fb, set, item, kSlotItem);
        if (set == TextSet::chinese)
            draw_glyph(fb, n, index_row_big(item), kMarkColumn);
        else
            draw_glyph(fb, n, static_cast<uint16_t>(27 + 40 * (item - 1)), 36);
        draw_value(fb, set, item, state.slot_page_mode != 0 ? kFixedValue : kSlotValue);
    }
    draw_mark(fb, set, mark);
}

}  // namespace glintdeck
