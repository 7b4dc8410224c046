/*
 * Draws and commits the menu picture, and on the way refreshes engine values that other steps
 * read. The time factor set here feeds the view mapping, so this pass must come before
 * compute_view_mapping.
 */
#include "display/engine/menu_pass.h"

#include "text/menu/menu_layer.h"
#include "wave/spectrum.h"

namespace glintdeck {
namespace {

constexpr uint8_t kMenuLayer = 11;

}  // namespace

void draw_menu_layer(TurnContext& ctx) {
    StateRecord& state = ctx.data.state;
    const bool spectrum_shown = ctx.engine.fft_mode != 0;
    if (spectrum_shown) update_spectrum_window(ctx.engine, state);
    ctx.engine.time_factor = time_factor_for(state.timebase, ctx.engine.time_factor);
    draw_menu_picture(ctx.fb, state, spectrum_shown);
    ctx.commit(kMenuLayer);

    if (state.menu_mark == 0) return;
    state.menu_mark = 0;
    draw_page(ctx.fb, state, page_kind_for(state.menu_id), 0, spectrum_shown);
    ctx.commit(kMenuLayer);
}

}  // namespace glintdeck
