// Display page: the text-set choice (both names, the one in force highlighted), the
// display format and the brightness items.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

// Paints the display settings page in one pass from the state record. Titles and labels follow the
// text set in force, both set names are shown together, and the format and the percentage are
// drawn last as cells at fixed rows common to both sets.
constexpr MenuText kTitle = menu_text(text_display_title_zh, text_display_title_en);
constexpr MenuText kSet0Name = menu_text(text_display_set_0_name, PropText{});
constexpr MenuText kFormat = menu_text(text_display_format_zh, text_display_format_en);
constexpr MenuText kBright = menu_text(text_display_bright_zh, text_display_bright_en);
constexpr MenuText kGrid = menu_text(text_display_grid_zh, text_display_grid_en);
constexpr MenuText kWave = menu_text(text_display_wave_zh, text_display_wave_en);

constexpr uint16_t kSetNameBigRow = 22;
constexpr uint16_t kSetNamePropRow = 44;
constexpr uint16_t kFormatRow = 84;
constexpr uint16_t kNumberRow = 124;
constexpr uint16_t kPercentRow = 120;

}  // namespace

void draw_display_page(FrameBuffer& fb, const StateRecord& state) {
    const TextSet set = text_set_of(state.text_set);
    draw_title(fb, set, kTitle);

    const bool chinese = set == TextSet::chinese;
    // The two looks are opposites, so exactly one name is highlighted.
    draw_big_text(fb, kSet0Name, kSetNameBigRow, chinese ? Look::inverse : Look::normal);
    draw_prop_string(fb, text_display_set_1_name, kSetNamePropRow,
                     chinese ? Look::normal : Look::inverse);

    draw_label(fb, set, 2, kFormat);
    draw_label(fb, set, 3, kBright);
    draw_label(fb, set, 4, kGrid);
    // Items 4 and 5 use the label of item 3 as their value, so a change to kBright shows in three
    // places.
    draw_value(fb, set, 4, kBright);
    draw_label(fb, set, 5, kWave);
    draw_value(fb, set, 5, kBright);

    draw_cells(fb, state.xy_mode == 0 ? text_format_yt : text_format_xy, kFormatRow, 35);

    // Blank these cells before drawing the number: done later, it could wipe digits or the percent
    // sign, whose column is the one draw_item_number returns.
    draw_glyph(fb, glyph_blank, kNumberRow, 37);
    draw_glyph(fb, glyph_blank, kNumberRow, 38);
    const uint16_t after = draw_item_number(fb, state.display_value);
    draw_big_glyph(fb, big_glyph_percent, kPercentRow, after);
}

}  // namespace glintdeck
