// Placeholder bodies: the status lines land with the waveform work.
#include "wave/status_lines.h"

namespace glintdeck {

void draw_ch1_status(DisplayContext& ctx) {
    clear_shown_rows(ctx.fb);
    ctx.commit(0);
}
void draw_ch2_status(DisplayContext& ctx) {
    clear_shown_rows(ctx.fb);
    ctx.commit(5);
}

}  // namespace glintdeck
