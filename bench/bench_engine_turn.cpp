// One engine turn that takes in a state record and both channels' samples: it redraws the
// menu layer, both status layers (labels, volts per division, zero-level, math and
// trigger markers), the math trace and both channel traces, committing each layer. The
// reference draws the same pictures the plain way a first version would (the frame
// buffer cleared with memset, a glyph a byte per row, a vertical run one mask down its
// column); the naive one pixel by pixel with set_pixel and clear_pixel. The setup checks
// that all make identical layers. Both report the
// heap allocations of their measured loop per iteration (counter "allocs"), which must be
// 0.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "display/engine/menu_pass.h"
#include "display/refresh_engine.h"
#include "tests/support/allocation_counter.h"
#include "text/glyphs.h"
#include "text/texts.h"
#include "wave/math_points.h"

namespace glintdeck {
namespace {

// Time moves only when something sleeps on this clock, and the sleep returns at once, so no real
// waiting enters the measurement.
class StillClock final : public Clock {
  public:
    uint32_t tick_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

// CH1 a sine on its zero line, CH2 a square wave; the sum as math trace; CH1 triggers.
void fill_scene(SharedInstrument& shared) {
    InstrumentData& d = shared.data;
    for (int i = 0; i < kSampleRowSize; ++i) {
        const double t = 2 * M_PI * i / 64.0;
        // The second row holds each column's second sample, here half a sample step later (pi/64
        // of a 2 pi/64 step), so a column spans a short vertical range.
        d.ch1_samples[i] = static_cast<uint8_t>(127 + 60 * std::sin(t));
        d.ch1_samples[i + kSampleRowSize] =
            static_cast<uint8_t>(127 + 60 * std::sin(t + M_PI / 64));
        const bool high = (i / 40) % 2 == 0;
        d.ch2_samples[i] = high ? 60 : 100;
        // The last column of each level holds both levels, which draws the edge: column 39 has 60
        // in the first row and 100 in the second.
        d.ch2_samples[i + kSampleRowSize] = (i % 40 == 39) ? (high ? 100 : 60) : d.ch2_samples[i];
    }
    StateRecord& s = d.state;
    s.menu_id = 5;
    s.ch1_on = s.ch2_on = 1;
    s.math_mode = 0;
    s.ch1_position = 127;
    s.ch2_position = 80;
    // status_drawn has the units and the decimal point for ranges 8 and 10 written in, so a change
    // of range here needs one there.
    s.ch1_vdiv_range = 8;
    s.ch1_vdiv_value = 200;
    s.ch2_vdiv_range = 10;
    s.ch2_vdiv_value = 100;
    s.trig_channel = 0;
    s.ch1_trig_level = 140;
}

void raise_state_and_samples(SharedInstrument& shared) {
    EngineFlags& f = shared.flags;
    // Release order makes the data written before these stores visible to a reader that acquires
    // the flags.
    f.state_arrived.store(1, std::memory_order_release);
    f.new_waveform.store(1, std::memory_order_release);
    f.new_data.store(1, std::memory_order_release);
}

void report_allocations(benchmark::State& state, long before) {
    // kAvgIterations divides the difference by the iteration count: 2000 allocations in 1000
    // iterations show as 2.
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(test::allocation_count() - before), benchmark::Counter::kAvgIterations);
}

struct Engine {
    std::unique_ptr<SharedInstrument> shared = std::make_unique<SharedInstrument>();
    std::unique_ptr<LayerStore> store = std::make_unique<LayerStore>();
    StillClock clock;
    // Declared last so that it is destroyed first, before the data, store and clock it was built
    // on.
    std::unique_ptr<RefreshEngine> engine;
    Engine() {
        engine = std::make_unique<RefreshEngine>(*shared, *store, clock);
        engine->start_up();
        fill_scene(*shared);
    }
    // The flags are raised again before each turn while the scene stays the same, so repeated
    // turns are given the same input.
    void turn() {
        raise_state_and_samples(*shared);
        engine->engine_turn();
    }
};

// ---- the plain and the pixel-by-pixel references ----------------------------------------

// One way of drawing: a glyph of 9 rows at a byte column, a clear of the shown rows, a
// vertical run of the trace area.
struct ByPixels {
    static void glyph(FrameBuffer& fb, const uint8_t (&glyph)[9], int row, int col);
    static void clear(FrameBuffer& fb);
    static void run(FrameBuffer& fb, int x, int from, int to);
};

struct Plain {
    static void glyph(FrameBuffer& fb, const uint8_t (&glyph)[9], int row, int col) {
        // Writes whole bytes, so a glyph also erases what was under its unset bits.
        for (int r = 0; r < 9; ++r) fb.byte_at(row + r, col) = glyph[r];
    }
    static void clear(FrameBuffer& fb) { clear_shown_rows(fb); }
    static void run(FrameBuffer& fb, int x, int from, int to) {
        if (from > to) std::swap(from, to);
        // Sample values 28 to 226 land on rows 19 to 217. A run wholly outside, such as 0 to 0,
        // becomes 28 to 0 and the loop draws nothing.
        from = std::max(from, 28);
        to = std::min(to, 226);
        const uint8_t mask = FrameBuffer::mask(x);
        for (int v = from; v <= to; ++v) fb.byte_at(v - 9, x / 8) |= mask;
    }
};

void ByPixels::glyph(FrameBuffer& fb, const uint8_t (&glyph)[9], int row, int col) {
    for (int r = 0; r < 9; ++r) {
        for (int b = 0; b < 8; ++b) {
            const int x = col * 8 + b;
            // The top bit is the leftmost pixel: column 2, bit 3 is x = 19. Unset bits are cleared
            // to match the byte writes of Plain::glyph.
            if (glyph[r] & (0x80 >> b)) {
                fb.set_pixel(x, row + r);
            } else {
                fb.clear_pixel(x, row + r);
            }
        }
    }
}

void ByPixels::clear(FrameBuffer& fb) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) fb.clear_pixel(x, y);
}

void ByPixels::run(FrameBuffer& fb, int x, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int v = from; v <= to; ++v)
        if (v >= 28 && v <= 226) fb.set_pixel(x, v - 9);
}

// Draws each column as a vertical run between its two samples, after stretching neighbouring runs
// until they meet. Sample 0 is at the right, x = 263, and sample 247 at x = 16.
template <class Draw>
void trace_drawn(FrameBuffer& fb, const uint8_t* record) {
    int lo[248], hi[248];
    for (int i = 0; i < 248; ++i) {
        lo[i] = std::min(record[i], record[i + 256]);
        hi[i] = std::max(record[i], record[i + 256]);
    }
    for (int j = 0; j < 247; ++j) {
        const int k = j + 1;
        // A zero in either row makes lo zero; such a column is neither joined to its neighbours
        // nor drawn.
        if (lo[j] == 0 || lo[k] == 0) continue;
        // Runs that do not overlap meet halfway: with 100..110 beside 60..80, both facing ends
        // become 90. The changes carry over to the next pair, so the columns must be taken in
        // ascending order.
        if (hi[k] <= lo[j]) hi[k] = lo[j] = (lo[j] + hi[k]) / 2;
        if (lo[k] >= hi[j]) lo[k] = hi[j] = (lo[k] + hi[j]) / 2;
    }
    for (int i = 0; i < 248; ++i)
        if (lo[i] != 0 && hi[i] != 0) Draw::run(fb, 263 - i, lo[i], hi[i]);
}

template <class Draw>
void math_drawn(FrameBuffer& fb, const uint8_t* points) {
    int prev = points[0];
    for (int i = 0; i < 248; ++i) {
        const int cur = points[i];
        // The point is drawn by itself first because the joining run is left out after a gap: in
        // 100, 0, 120 the 120 still shows. A zero point falls outside the run's limits and leaves
        // no mark.
        Draw::run(fb, 263 - i, cur, cur);
        if (cur != 0 && prev != 0) Draw::run(fb, 263 - i, prev, cur);
        prev = cur;
    }
}

// Draws one channel's status layer for the values fill_scene sets; it is no general formatter, as
// the digits assume three-figure values.
template <class Draw>
void status_drawn(TurnContext& ctx, bool ch1) {
    FrameBuffer& fb = ctx.fb;
    const StateRecord& s = ctx.state();
    Draw::clear(fb);
    const int base = ch1 ? 1 : 14;
    const auto& label = ch1 ? text_ch1_label : text_ch2_label;
    for (int i = 0; i < 4; ++i) Draw::glyph(fb, font_8x9[label[i]], 222, base + i);
    const int p = ch1 ? s.ch1_position : s.ch2_position;
    // A glyph has 9 rows, so starting at p - 13 puts its middle on row p - 9, where a trace of
    // value p runs: 127 gives rows 114 to 122, middle 118.
    Draw::glyph(fb, font_8x9[ch1 ? glyph_ch1_zero : glyph_ch2_zero], p - 13, 0);
    Draw::glyph(fb, font_8x9[glyph_marker_pointer], p - 13, 1);
    if (ch1) {  // range 8: "200" and the millivolt unit
        const int v = s.ch1_vdiv_value;
        Draw::glyph(fb, font_8x9[v / 100], 222, 5);
        Draw::glyph(fb, font_8x9[(v % 100) / 10], 222, 6);
        Draw::glyph(fb, font_8x9[v % 10], 222, 7);
        Draw::glyph(fb, font_8x9[text_millivolt_prefix], 222, 8);
        for (int i = 0; i < 4; ++i)
            Draw::glyph(fb, font_8x9[text_unit_volt_per_div[i]], 222, 9 + i);
        const int m = math_point(s.ch1_position, s.ch2_position, 0);
        Draw::glyph(fb, font_8x9[glyph_math_zero], m - 13, 0);
        Draw::glyph(fb, font_8x9[glyph_marker_pointer], m - 13, 1);
        Draw::glyph(fb, font_8x9[glyph_trigger_level], s.ch1_trig_level - 13, 32);
    } else {  // range 10: "1.00" and the volt unit
        const int v = s.ch2_vdiv_value;
        // This font carries the point with the digit, so 100 becomes "1.", "0", "0" in three
        // cells.
        Draw::glyph(fb, font_point_digits[v / 100], 222, 18);
        Draw::glyph(fb, font_8x9[(v % 100) / 10], 222, 19);
        Draw::glyph(fb, font_8x9[v % 10], 222, 20);
        for (int i = 0; i < 4; ++i)
            Draw::glyph(fb, font_8x9[text_unit_volt_per_div[i]], 222, 21 + i);
    }
    ctx.commit(ch1 ? kCh1StatusLayer : kCh2StatusLayer);
}

// Does the work of one turn with the given way of drawing. All passes share ctx.fb, so each layer
// must be cleared, drawn and committed before the next begins.
template <class Draw>
void reference_turn(SharedInstrument& shared, TurnContext& ctx) {
    {
        // The lock is held only for the copy; the drawing then works from ctx.data.
        MutexLock hold(shared.lock);
        std::memcpy(&ctx.data, &shared.data, sizeof ctx.data);
    }
    // Not drawn through Draw, so the menu costs the same in both references and the ratios reflect
    // the other layers.
    draw_menu_layer(ctx);
    status_drawn<Draw>(ctx, true);
    status_drawn<Draw>(ctx, false);
    uint8_t* work = ctx.engine.work;
    // Only the first sample row enters the math trace; the last argument, 0, repeats the scene's
    // math_mode.
    for (int i = 0; i < 248; ++i)
        work[i] = math_point(ctx.data.ch1_samples[i], ctx.data.ch2_samples[i], 0);
    Draw::clear(ctx.fb);
    math_drawn<Draw>(ctx.fb, work);
    ctx.commit(kMathLayer);
    Draw::clear(ctx.fb);
    trace_drawn<Draw>(ctx.fb, ctx.data.ch1_samples);
    ctx.commit(kCh1TraceLayer);
    Draw::clear(ctx.fb);
    trace_drawn<Draw>(ctx.fb, ctx.data.ch2_samples);
    ctx.commit(kCh2TraceLayer);
}

// Compares the five layers drawn through Draw, over their shown bytes only. The menu layer is left
// out, as reference_turn does not draw it by its own means.
bool same_layers(const LayerStore& a, const LayerStore& b) {
    for (int layer : {kCh1StatusLayer, kCh1TraceLayer, kMathLayer, kCh2StatusLayer, kCh2TraceLayer})
        if (std::memcmp(a.layers[layer], b.layers[layer], kShownBytes) != 0) return false;
    return true;
}

void BM_engine_turn(benchmark::State& state) {
    Engine e;
    // One turn runs before the count is taken, so that first-time allocations stay out of the
    // result.
    e.turn();
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        e.turn();
        benchmark::ClobberMemory();
    }
    report_allocations(state, before);
}
BENCHMARK(BM_engine_turn);

template <class Draw>
void run_reference(benchmark::State& state) {
    Engine e;
    // This turn fills e.store with the pictures to match; the reference draws into a store of its
    // own, from the same shared data.
    e.turn();
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    reference_turn<Draw>(*e.shared, *ctx);
    if (!same_layers(*store, *e.store)) {
        // SkipWithError does not leave the function, hence the return: no time is reported for a
        // reference that draws something else.
        state.SkipWithError("the reference draws other pictures than the engine");
        return;
    }
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        reference_turn<Draw>(*e.shared, *ctx);
        benchmark::ClobberMemory();
    }
    report_allocations(state, before);
}

void BM_engine_turn_reference(benchmark::State& state) {
    run_reference<Plain>(state);
}
BENCHMARK(BM_engine_turn_reference);

// The slowest part to expect is the clearing: five times a turn, outside the menu, every screen
// pixel is cleared by its own call.
void BM_engine_turn_naive(benchmark::State& state) {
    run_reference<ByPixels>(state);
}
BENCHMARK(BM_engine_turn_naive);

}  // namespace
}  // namespace glintdeck
