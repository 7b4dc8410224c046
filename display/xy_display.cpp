#include "display/xy_display.h"

namespace glintdeck {

void plot_xy(FrameBuffer& fb, const uint8_t* ch1, const uint8_t* ch2) {
    for (int i = 0; i < kSampleRecordSize; ++i) {
        const uint8_t x = ch1[i];
        const auto y = static_cast<uint8_t>(ch2[i] - 10);
        if (x != 0 && y < kScreenHeight) fb.set_pixel(x, y);
    }
}

void xy_cycle_step(DisplayContext& ctx) {
    uint8_t& phase = ctx.engine.xy_phase;
    plot_xy(ctx.fb, ctx.data.ch1_samples, ctx.data.ch2_samples);
    if (phase >= 1 && phase <= 5) {
        ctx.commit(kFirstXyLayer);
    } else {
        ctx.commit(kSecondXyLayer);
    }
    // The fifth set of a layer starts the other layer from a clean frame buffer.
    if (phase == 5 || phase < 1 || phase > 9) clear_shown_rows(ctx.fb);
    phase = (phase >= 1 && phase <= 9) ? static_cast<uint8_t>(phase + 1) : uint8_t{1};
}

}  // namespace glintdeck
