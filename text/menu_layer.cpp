#include "text/menu_layer.h"

#include "wave/spectrum.h"

namespace glintdeck {

// The menu pages and status elements are not drawn yet: the pass keeps the layer blank
// but does everything the rest of the engine depends on.
void draw_menu_layer(DisplayContext& ctx) {
    StateRecord& state = ctx.data.state;
    clear_shown_rows(ctx.fb);
    if (ctx.engine.fft_mode) update_spectrum_window(ctx.engine, state);
    ctx.engine.time_factor = time_factor_for(state.timebase, ctx.engine.time_factor);
    ctx.commit(11);
    if (state.menu_mark == 0) return;
    state.menu_mark = 0;
    ctx.commit(11);
}

}  // namespace glintdeck
