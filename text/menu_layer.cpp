/*
 * Composes the menu layer in the frame buffer and commits it. The menu_id in the state record is
 * looked up in a table to find the page kind, the page is drawn over cleared rows, and the
 * spectrum scale, trigger status, top line and position marker follow. A pending menu_mark adds a
 * second commit with the page redrawn unmarked.
 */
#include "text/menu_layer.h"

#include "text/page_drawers.h"
#include "text/position_marker.h"
#include "text/spectrum_scale.h"
#include "text/top_line.h"
#include "text/trigger_status.h"
#include "wave/spectrum.h"

namespace glintdeck {
namespace {

constexpr uint8_t kMenuLayer = 11;
constexpr uint8_t kLastMarkerTimebase = 21;

constexpr std::array<uint8_t, kPageKindEntries> make_page_kind_table() {
    std::array<uint8_t, kPageKindEntries> table{};
    // Filling with trigger first means that ids without a set call below, such as 8, open the
    // trigger page.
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
    // The subtraction is done in int, so ids 0..4 give a negative index instead of wrapping; 216
    // gives 211, the last entry.
    const int index = menu_id - kFirstPageMenuId;
    if (index < 0 || index >= kPageKindEntries) return PageKind::trigger;
    return static_cast<PageKind>(page_kind_table[static_cast<size_t>(index)]);
}

void draw_page(DisplayContext& ctx, PageKind kind, uint8_t mark) {
    FrameBuffer& fb = ctx.fb;
    const StateRecord& s = ctx.data.state;
    switch (kind) {
        case PageKind::ch1:
            return draw_channel_page(fb, s, 1);
        case PageKind::math:
            return draw_math_page(fb, s, ctx.engine.fft_mode != 0);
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

void draw_menu_picture(DisplayContext& ctx) {
    StateRecord& state = ctx.data.state;
    clear_shown_rows(ctx.fb);
    draw_page(ctx, page_kind_for(state.menu_id), state.menu_mark);
    if (ctx.engine.fft_mode) {
        update_spectrum_window(ctx.engine, state);
        draw_spectrum_scale(ctx.fb, state);
    }
    draw_trigger_status(ctx.fb, state);
    const MarkerPlacement marker = draw_top_line(ctx.fb, state, ctx.engine.time_factor);
    // Above timebase 21 marker_placement has no scale row and returns an edge arrow, which this
    // test keeps off the screen.
    if (state.timebase <= kLastMarkerTimebase && state.xy_mode == 0)
        draw_position_marker(ctx.fb, marker.column, marker.sprite);
}

void draw_menu_layer(DisplayContext& ctx) {
    StateRecord& state = ctx.data.state;
    draw_menu_picture(ctx);
    ctx.commit(kMenuLayer);

    if (state.menu_mark == 0) return;
    // Cleared in the state record as well, so that the next pass does not show the mark again.
    state.menu_mark = 0;
    // Redraws the page alone, without clearing: the second commit relies on the frame buffer still
    // holding the status elements from draw_menu_picture.
    draw_page(ctx, page_kind_for(state.menu_id), 0);
    ctx.commit(kMenuLayer);
}

}  // namespace glintdeck
