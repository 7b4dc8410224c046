// Measure page: the type and the source of each of the five readout slots. menu_id 116
// highlights the types (the soft keys choose types), 216 the sources.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

// Paints the readout slots of the measure page, a type line above a source line in each.
// draw_measure_page draws the title and runs draw_measure_item over the slots; that function can
// also repaint a single slot, as it derives its rows and highlighting from the state record alone.
constexpr MenuText kTitle = menu_text(text_measure_title_zh, text_measure_title_en);

constexpr uint8_t kTypesMenu = 116;
constexpr uint8_t kSourcesMenu = 216;
constexpr int kMeasureTypes = 12;

constexpr MenuText type_text(int type) {
    // The glyph texts are split over two arrays, so the long one is indexed from type 3: type 3
    // reads entry 0 and type 11 entry 8. The proportional strings use the type unshifted.
    return type < 3 ? menu_text(text_measure_type_short_zh[type], text_measure_type_en[type])
                    : menu_text(text_measure_type_long_zh[type - 3], text_measure_type_en[type]);
}

constexpr MenuText kTypes[kMeasureTypes] = {
    type_text(0), type_text(1), type_text(2), type_text(3), type_text(4),  type_text(5),
    type_text(6), type_text(7), type_text(8), type_text(9), type_text(10), type_text(11)};

void draw_type(FrameBuffer& fb, TextSet set, uint8_t type, bool highlighted, uint16_t base) {
    if (type >= kMeasureTypes) return;
    const MenuText& text = kTypes[type];
    if (set == TextSet::chinese) {
        // In set 0 the inverse form starts one row higher than the normal one: slot 0 uses row 19
        // or 20. Set 1 uses row 24 for both.
        if (highlighted)
            draw_big_text(fb, text, base, Look::inverse);
        else
            draw_big_text(fb, text, static_cast<uint16_t>(base + 1));
    } else {
        draw_prop_string(fb, text.prop, static_cast<uint16_t>(base + 5),
                         highlighted ? Look::inverse : Look::normal);
    }
}

// "CH1+" / "CH2+"; an unknown source leaves the digit cell unwritten.
void draw_source(FrameBuffer& fb, uint8_t source, bool highlighted, uint16_t base) {
    const Look look = highlighted ? Look::inverse : Look::normal;
    // The same one-row shift applies here in both text sets: slot 0 gives 36 highlighted, 37
    // normal.
    const auto row = static_cast<uint16_t>(highlighted ? base + 17 : base + 18);
    draw_cells(fb, small_text<2>(u8"CH"), row, kPageColumn, look);
    if (source < 2) {
        // Source 0 becomes digit 1 and source 1 digit 2.
        const Glyphs<1> digit = {static_cast<uint8_t>(source + 1)};
        draw_cells(fb, digit, row, 36, look);
    }
    const Glyphs<1> mark = {glyph_label_mark};
    draw_cells(fb, mark, row, 37, look);
}

}  // namespace

void draw_measure_item(FrameBuffer& fb, const StateRecord& state, int slot) {
    // The slot indexes the state arrays directly, so a bad one draws nothing.
    if (slot < 0 || slot >= kReadoutSlots) return;
    const TextSet set = text_set_of(state.text_set);
    const auto base = static_cast<uint16_t>(40 * slot + 19);
    // menu_id can match at most one of the two constants; under other menus neither line is
    // highlighted.
    draw_type(fb, set, state.meas_type[slot], state.menu_id == kTypesMenu, base);
    draw_source(fb, state.meas_source[slot], state.menu_id == kSourcesMenu, base);
}

void draw_measure_page(FrameBuffer& fb, const StateRecord& state) {
    draw_title(fb, text_set_of(state.text_set), kTitle);
    for (int slot = 0; slot < kReadoutSlots; ++slot) draw_measure_item(fb, state, slot);
}

}  // namespace glintdeck
