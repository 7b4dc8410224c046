/*
 * Gathers sample sets as points in engine.xy_picture and commits the growing picture after each
 * set, with xy_phase choosing the layer.
 */
#include "display/engine/xy_display.h"

namespace glintdeck {

void plot_xy(FrameBuffer& fb, const uint8_t* ch1, const uint8_t* ch2) {
    for (int i = 0; i < kSampleRecordSize; ++i) {
        const uint8_t x = ch1[i];
        const auto y = static_cast<uint8_t>(ch2[i] - 10);
        if (x != 0 && y < kScreenHeight) fb.set_pixel(x, y);
    }
}

void xy_cycle_step(TurnContext& ctx) {
    uint8_t& phase = ctx.engine.xy_phase;
    FrameBuffer& picture = ctx.engine.xy_picture;
    plot_xy(picture, ctx.data.ch1_samples, ctx.data.ch2_samples);
    // Phases 1 to 5 go to the first layer and 6 to 10 to the second. Phase 10 clears the picture
    // and returns to 1.
    const bool first_layer = phase >= 1 && phase <= 5;
    commit_layer(ctx.layers, picture, first_layer ? kFirstXyLayer : kSecondXyLayer);
    // The fifth set of a layer starts the other layer from a clean picture.
    if (phase == 5 || phase < 1 || phase > 9) clear_shown_rows(picture);
    phase = (phase >= 1 && phase <= 9) ? static_cast<uint8_t>(phase + 1) : uint8_t{1};
}

}  // namespace glintdeck
