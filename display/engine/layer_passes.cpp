/*
 * Draws the frame, graticule and status pictures on the one ctx.fb, committing each before the
 * next drawer reuses it. The status pass also derives ch1_vdiv_mv and ch2_vdiv_mv, from which
 * compute_view_mapping takes its vertical scale, so it has to run before the mapping is computed.
 */
#include "display/engine/layer_passes.h"

#include "wave/graticule.h"
#include "wave/status_lines.h"

namespace glintdeck {

void draw_frame_layer(TurnContext& ctx) {
    draw_screen_frame(ctx.fb);
    ctx.commit(kFrameLayer);
}

void draw_graticule_layer(TurnContext& ctx) {
    draw_graticule(ctx.fb, ctx.engine.display_kind_copy);
    ctx.commit(kGraticuleLayer);
}

void draw_status_layers(TurnContext& ctx) {
    const StateRecord& s = ctx.state();
    EngineState& engine = ctx.engine;
    const bool spectrum_shown = engine.fft_mode != 0;
    draw_ch1_status(ctx.fb, s, ctx.data.stored_ch1, spectrum_shown);
    ctx.commit(kCh1StatusLayer);
    vdiv_millivolts(s.ch1_vdiv_range, s.ch1_vdiv_value, s.ch1_vdiv_alt, engine.ch1_vdiv_mv);
    draw_ch2_status(ctx.fb, s, ctx.data.stored_ch2, spectrum_shown);
    ctx.commit(kCh2StatusLayer);
    vdiv_millivolts(s.ch2_vdiv_range, s.ch2_vdiv_value, s.ch2_vdiv_alt, engine.ch2_vdiv_mv);
}

}  // namespace glintdeck
