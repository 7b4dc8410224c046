#include "display/engine/layer_blanking.h"

#include "display/engine/xy_display.h"

namespace glintdeck {

namespace {

void blank(TurnContext& ctx, uint8_t layer) {
    clear_frame_buffer(ctx.fb);
    ctx.commit(layer);
}

}  // namespace

void blank_unused_layers(TurnContext& ctx) {
    const StateRecord& state = ctx.state();
    // A full redraw restarts the XY persistence: points of an earlier XY session must not
    // come back when XY mode is chosen again.
    clear_frame_buffer(ctx.engine.xy_picture);
    if (ctx.engine.fft_mode != 0) {
        for (uint8_t layer :
             {kCh1TraceLayer, kCh2TraceLayer, kFirstXyLayer, kSecondXyLayer, kSpareLayer}) {
            blank(ctx, layer);
        }
        return;
    }
    blank(ctx, kMathLayer);
    if (state.xy_mode != 0) {
        blank(ctx, kCh1TraceLayer);
        blank(ctx, kCh2TraceLayer);
    } else {
        blank(ctx, kFirstXyLayer);
        blank(ctx, kSecondXyLayer);
        blank(ctx, kSpareLayer);
    }
    if (state.ch1_on == 0) blank(ctx, kCh1TraceLayer);
    if (state.ch2_on == 0) blank(ctx, kCh2TraceLayer);
}

}  // namespace glintdeck
