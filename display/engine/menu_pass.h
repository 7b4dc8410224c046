#pragma once
// The engine's menu pass: draws the menu picture and commits it to the menu layer (11).

#include "display/engine/turn_context.h"

namespace glintdeck {

// Menu layer (11): the page that menu_id selects, the FFT spectrum scale while the FFT
// spectrum is shown, the trigger status block, the top line and the position marker. Sets
// ctx.engine.time_factor from the timebase and recomputes the FFT spectrum bin window while
// the FFT spectrum is shown. With menu_mark set, the marked page is committed first and then
// the page once more unmarked (menu_mark cleared), so the layer keeps the unmarked page.
void draw_menu_layer(TurnContext& ctx);

}  // namespace glintdeck
