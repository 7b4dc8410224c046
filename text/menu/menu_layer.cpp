/*
 * Turns the instrument state into the menu picture in a frame buffer, without committing it. The
 * menu_id is looked up in a table built from a few named ids, and the resulting page kind selects
 * the page drawer. The full picture clears the buffer first and then lays the page, spectrum
 * scale, trigger status, top line and position marker over it in that order.
 */
#include "text/menu/menu_layer.h"

#include "text/menu/page_drawers.h"
#include "text/menu/position_marker.h"
#include "text/menu/spectrum_scale.h"
#include "text/menu/top_line.h"
#include "text/menu/trigger_status.h"

namespace glintdeck {
namespace {

constexpr uint8_t kLastMarkerTimebase = 21;

constexpr std::array<uint8_t, kPageKindEntries> make_page_kind_table() {
    std::array<uint8_t, kPageKindEntries> table{};
    // Fills everything with the trigger page first, so the ids between the named ones, such as 8,
    // fall back to it.
    for (auto& kind : table) kind = static_cast<uint8_t>(PageKind::trigger);
    const auto set = [&](int menu_id, PageKind kind) {
        table[static_cast<size_t>(menu_id - kFirstPageMenuId)] = static_cast<uint8_t>(kind);
    };
    set(5, PageKind::ch1);
    set(6, PageKind::math);
    set(7, PageKind::ch2);
    set(15, PageKind::display);
    set(17, PageKind::acquire);
    set(21, PageKind::reference);
    set(22, PageKind::slots);
    set(116, PageKind::measure);
    set(216, PageKind::measure);
    return table;
}

}  // namespace

const std::array<uint8_t, kPageKindEntries> page_kind_table = make_page_kind_table();

PageKind page_kind_for(uint8_t menu_id) {
    // The subtraction is done in int, so ids below 5 give a negative index (0 gives -5) that the
    // range check catches. Id 216 is the last entry, 211.
    const int index = menu_id - kFirstPageMenuId;
    if (index < 0 || index >= kPageKindEntries) return PageKind::trigger;
    return static_cast<PageKind>(page_kind_table[static_cast<size_t>(index)]);
}

void draw_page(FrameBuffer& fb, const StateRecord& s, PageKind kind, uint8_t mark,
               bool spectrum_shown) {
    // Each PageKind has its own case and there is no default, so a new kind needs a case here;
    // without one it would draw nothing.
    switch (kind) {
        case PageKind::ch1:
            return draw_channel_page(fb, s, 1);
        case PageKind::math:
            return draw_math_page(fb, s, spectrum_shown);
        case PageKind::ch2:
            return draw_channel_page(fb, s, 2);
        case PageKind::display:
            return draw_display_page(fb, s);
        case PageKind::acquire:
            return draw_acquire_page(fb, s);
        case PageKind::reference:
            return draw_reference_page(fb, s, mark);
        case PageKind::slots:
            return draw_slot_page(fb, s, mark);
        case PageKind::measure:
            return draw_measure_page(fb, s);
        case PageKind::trigger:
            return draw_trigger_page(fb, s);
    }
}

void draw_menu_picture(FrameBuffer& fb, const StateRecord& state, bool spectrum_shown) {
    clear_shown_rows(fb);
    draw_page(fb, state, page_kind_for(state.menu_id), state.menu_mark, spectrum_shown);
    if (spectrum_shown) draw_spectrum_scale(fb, state);
    draw_trigger_status(fb, state);
    // The top line is drawn even when the marker is not, and it must come first because it returns
    // the marker's column and sprite.
    const MarkerPlacement marker = draw_top_line(fb, state);
    if (state.timebase <= kLastMarkerTimebase && state.xy_mode == 0)
        draw_position_marker(fb, marker.column, marker.sprite);
}

}  // namespace glintdeck
