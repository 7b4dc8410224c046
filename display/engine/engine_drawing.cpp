/*
 * Draws one kind of picture per turn: the spectrum goes before XY, XY before the roll traces of
 * slow timebases, and those before ordinary traces. New samples are drawn straight from ctx.data;
 * without them, a stopped channel is resampled through engine.view into engine.work if its view
 * flag is 1. The ordinary traces share ctx.fb and engine.work, so one channel must be drawn and
 * committed before the next begins.
 */
#include "display/engine/engine_drawing.h"

#include "display/engine/layer_blanking.h"
#include "display/engine/xy_display.h"
#include "measure/measurements.h"
#include "measure/readouts.h"
#include "wave/math_points.h"
#include "wave/spectrum.h"
#include "wave/trace_plot.h"

namespace glintdeck {

namespace {

// Used for stored samples and for the resampled rows in the work buffer alike, so both must keep
// their second row at the same distance.
constexpr int kRowDistance = kSampleRowSize;

// The channel-dependent parts of drawing one trace.
struct Channel {
    int number;
    uint8_t layer;
    uint8_t on;
    uint8_t view_flag;
    uint8_t* samples;
    float top;
    float bottom;
};

// Any number other than 1 yields channel 2. `samples` points into ctx.data, while top and bottom
// are copies of the mapping at this moment.
Channel channel(TurnContext& ctx, int number, ViewFlags flags) {
    const StateRecord& state = ctx.state();
    const ViewMapping& view = ctx.engine.view;
    if (number == 1) {
        return {1,
                kCh1TraceLayer,
                state.ch1_on,
                flags.ch1,
                ctx.data.ch1_samples,
                view.ch1_top,
                view.ch1_bottom};
    }
    return {2,
            kCh2TraceLayer,
            state.ch2_on,
            flags.ch2,
            ctx.data.ch2_samples,
            view.ch2_top,
            view.ch2_bottom};
}

bool measure_page_shown(const StateRecord& state) {
    return state.menu_id == kMeasurePage || state.menu_id == kMeasurePageShifted;
}

void draw_spectrum_view(TurnContext& ctx) {
    uint8_t* work = ctx.engine.work;
    // An unknown window computes nothing; the math layer then keeps its last picture.
    if (!compute_spectrum(ctx, work)) return;
    // Compares the current FFT timebase with the one saved by the last snapshot, so a change made
    // after the samples came takes the other drawer.
    if (ctx.state().fft_timebase == ctx.engine.fft_timebase_saved) {
        draw_spectrum_current(ctx, work);
    } else {
        draw_spectrum_other(ctx, work);
    }
}

void draw_roll_traces(TurnContext& ctx, bool drawn, ViewFlags flags) {
    for (int number : {1, 2}) {
        const Channel ch = channel(ctx, number, flags);
        if (ch.on == 0) continue;
        if (drawn) {
            draw_roll_trace(ctx, ch.layer, ch.samples);
        } else if (ch.view_flag == 1) {
            resample_view(ctx.engine.work, ch.samples, ch.top, ch.bottom, ctx.engine.view);
            draw_roll_trace(ctx, ch.layer, ctx.engine.work);
        }
    }
}

void draw_math(TurnContext& ctx) {
    const uint8_t operation = math_operation(ctx.state().math_mode);
    // For any other operation the math layer is not touched and keeps what was last committed.
    if (!is_math_trace(operation)) return;
    build_math_points(ctx.engine.work, ctx.data.ch1_samples, ctx.data.ch2_samples, operation);
    draw_math_trace(ctx.fb, ctx.engine.work);
    ctx.commit(kMathLayer);
}

// `record`: the samples as they arrived, or the work buffer they were resampled into.
void draw_channel_trace(TurnContext& ctx, const Channel& ch, const uint8_t* record) {
    // The shared buffer still holds the previous drawer's picture, which would otherwise end up in
    // this channel's layer.
    clear_shown_rows(ctx.fb);
    draw_trace(ctx.fb, record, kRowDistance);
    if (measure_page_shown(ctx.state())) overlay_readouts(ctx, ch.number);
    ctx.commit(ch.layer);
}

void draw_new_traces(TurnContext& ctx, ViewFlags flags) {
    draw_math(ctx);
    for (int number : {1, 2}) {
        const Channel ch = channel(ctx, number, flags);
        if (ch.on == 0) continue;
        // Measured before drawing, because draw_channel_trace overlays the readouts. Redraws of a
        // stopped picture overlay them again without measuring.
        if (measure_page_shown(ctx.state())) run_channel_measurements(ctx, ch.number);
        draw_channel_trace(ctx, ch, ch.samples);
    }
}

// A stopped picture follows the settings: its samples are resampled on every turn.
void draw_viewed_traces(TurnContext& ctx, ViewFlags flags) {
    for (int number : {1, 2}) {
        const Channel ch = channel(ctx, number, flags);
        if (ch.on == 0 || ch.view_flag != 1) continue;
        order_sample_pairs(ch.samples);
        resample_view(ctx.engine.work, ch.samples, ch.top, ch.bottom, ctx.engine.view);
        draw_channel_trace(ctx, ch, ctx.engine.work);
    }
}

}  // namespace

void draw_by_mode(TurnContext& ctx, bool drawn, ViewFlags flags) {
    const StateRecord& state = ctx.state();
    if (ctx.engine.fft_mode != 0) {
        if (drawn || flags.fft == 1) draw_spectrum_view(ctx);
    } else if (state.xy_mode != 0) {
        // A step counts one sample set towards the persistence, so a turn without new samples must
        // not advance the cycle.
        if (drawn) xy_cycle_step(ctx);
    } else if (state.timebase > kLastFastTimebase) {
        // Timebase 21 still draws ordinary traces; 22 is the first to roll.
        draw_roll_traces(ctx, drawn, flags);
    } else if (drawn) {
        draw_new_traces(ctx, flags);
    } else {
        draw_viewed_traces(ctx, flags);
    }
}

}  // namespace glintdeck
