#pragma once
#include <array>
#include <cstdint>

#include "display/display_context.h"

namespace glintdeck {

// The kinds of soft-key page a menu_id selects.
enum class PageKind : uint8_t {
    ch1 = 0,
    math = 1,
    ch2 = 2,
    display = 3,
    acquire = 4,
    reference = 5,
    slots = 6,
    measure = 7,
    trigger = 8,
};

// Page kind by menu_id - 5, for the menu_ids 5..216 that the menu keys send.
inline constexpr int kPageKindEntries = 212;
inline constexpr int kFirstPageMenuId = 5;
extern const std::array<uint8_t, kPageKindEntries> page_kind_table;

// The page of a menu_id; ids outside the table show the trigger page.
PageKind page_kind_for(uint8_t menu_id);

// Draws the page of `kind`; the reference and save/recall pages get `mark`.
void draw_page(DisplayContext& ctx, PageKind kind, uint8_t mark);

// The picture of the pass before its first commit: over a cleared frame buffer, the page
// (marked by menu_mark) and the status elements. The marked picture lives in the layer
// only until the pass commits the unmarked one, so it is drawn here to be seen alone.
void draw_menu_picture(DisplayContext& ctx);

// Menu layer (11): the page that menu_id selects, the FFT spectrum scale while the FFT spectrum
// is shown, the trigger status block, the top line and the position marker. Sets
// ctx.engine.time_factor from the timebase and recomputes the FFT spectrum bin window while
// the FFT spectrum is shown. With menu_mark set, the marked page is committed first and then
// the page once more unmarked (menu_mark cleared), so the layer keeps the unmarked page.
void draw_menu_layer(DisplayContext& ctx);

}  // namespace glintdeck
