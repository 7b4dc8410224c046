// Placeholder bodies: the trace drawers land with the waveform work.
#include "wave/trace_plot.h"

namespace glintdeck {

void order_sample_pairs(uint8_t*) {}
void draw_trace(FrameBuffer&, const uint8_t*, int) {}
void draw_columns(FrameBuffer& fb, const uint8_t*, int, Joins) { clear_shown_rows(fb); }
void draw_roll_trace(DisplayContext& ctx, uint8_t layer, const uint8_t*) {
    clear_shown_rows(ctx.fb);
    ctx.commit(layer);
}
void draw_math_trace(FrameBuffer& fb, const uint8_t*) { clear_shown_rows(fb); }
void draw_spectrum_current(DisplayContext& ctx, const uint8_t*) {
    clear_shown_rows(ctx.fb);
    ctx.commit(4);
}
void draw_spectrum_other(DisplayContext& ctx, const uint8_t*) {
    clear_shown_rows(ctx.fb);
    ctx.commit(4);
}
void resample_view(uint8_t*, const uint8_t*, float, float, const ViewMapping&) {}

}  // namespace glintdeck
