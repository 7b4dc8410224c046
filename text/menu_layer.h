#pragma once
#include "display/display_context.h"

namespace glintdeck {

// Menu layer (11): the page that menu_id selects, the top line and the status elements.
// Sets ctx.engine.time_factor from the timebase, recomputes the spectrum bin window
// while the spectrum is shown, and handles menu_mark (a marked pass commits twice).
void draw_menu_layer(DisplayContext& ctx);

}  // namespace glintdeck
