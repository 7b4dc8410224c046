/*
 * Turns menu texts into glyph calls on the frame buffer. The title, label and value helpers work
 * out a row for both text sets and hand both to draw_menu_text, which picks the glyph form or the
 * proportional string together with its row.
 */
#include "text/menu/page_grid.h"

#include "text/glyphs.h"

namespace glintdeck {

void draw_big_text(FrameBuffer& fb, const MenuText& text, uint16_t row, Look look) {
    for (int i = 0; i < text.big_count; ++i) {
        // A 16-pixel glyph covers two byte columns, so three glyphs land on 34, 36 and 38.
        const auto col = static_cast<uint16_t>(kPageColumn + 2 * i);
        if (look == Look::inverse)
            draw_big_glyph_inverse(fb, text.big[i], row, col);
        else
            draw_big_glyph(fb, text.big[i], row, col);
    }
}

void draw_prop_string(FrameBuffer& fb, const PropText& codes, uint16_t row, Look look,
                      uint8_t col) {
    // The row is narrowed to eight bits and 256 would become 0; the largest grid row of set 1, 42
    // + 160 = 202, fits.
    draw_prop_text(fb, col, static_cast<uint8_t>(row), codes.data(),
                   look == Look::inverse ? kInverseMask : 0);
}

void draw_menu_text(FrameBuffer& fb, TextSet set, const MenuText& text, uint16_t big_row,
                    uint16_t prop_row, Look look) {
    if (set == TextSet::chinese)
        draw_big_text(fb, text, big_row, look);
    else
        draw_prop_string(fb, text.prop, prop_row, look);
}

void draw_title(FrameBuffer& fb, TextSet set, const MenuText& text) {
    draw_menu_text(fb, set, text, title_row(TextSet::chinese), title_row(TextSet::english));
}

void draw_label(FrameBuffer& fb, TextSet set, int item, const MenuText& text) {
    // Item 3, for example, gives rows 102 and 106, of which one is used.
    draw_menu_text(fb, set, text, label_row(TextSet::chinese, item),
                   label_row(TextSet::english, item));
}

void draw_value(FrameBuffer& fb, TextSet set, int item, const MenuText& text, Look look) {
    draw_menu_text(fb, set, text, value_row(TextSet::chinese, item),
                   value_row(TextSet::english, item), look);
}

void draw_cells(FrameBuffer& fb, const uint8_t* codes, int count, uint16_t row, uint16_t col,
                Look look) {
    for (int i = 0; i < count; ++i) {
        const auto c = static_cast<uint16_t>(col + i);
        if (look == Look::inverse)
            draw_glyph_inverse(fb, codes[i], row, c);
        else
            draw_glyph(fb, codes[i], row, c);
    }
}

}  // namespace glintdeck
