#include "display/refresh_engine.h"

#include <cstring>
#include <mutex>

#include "display/engine/engine_drawing.h"
#include "display/engine/engine_sync.h"
#include "display/engine/layer_blanking.h"
#include "display/engine/layer_passes.h"
#include "display/engine/menu_pass.h"
#include "display/engine/view_mapping.h"
#include "measure/measurements.h"
#include "measure/readouts.h"

namespace glintdeck {

namespace {

constexpr uint8_t kDisplayKindOnce = 7;             // shown until the next data arrive
constexpr uint8_t kDisplayKindAfter = 8;            // what 7 becomes then
constexpr int kClearedReadoutRows = 218;            // rows 0..217
constexpr uint8_t kLastStartUpLayer = kFrameLayer;  // start-up blanks layers 0..12

// The start-up state of the shared stores: no samples, every stored-waveform slot empty.
void clear_shared_stores(InstrumentData& data) {
    std::memset(data.ch2_samples, 0, sizeof data.ch2_samples);
    std::memset(data.ch1_samples, 0, sizeof data.ch1_samples);
    for (int slot = 0; slot < kStoredSlots; ++slot) {
        data.stored_ch1[slot][kStoredEmptyFlag] = 1;
        data.stored_ch2[slot][kStoredEmptyFlag] = 1;
    }
}

void clear_readout_rows(ReadoutBuffers& readouts) {
    const size_t bytes = static_cast<size_t>(kClearedReadoutRows) * kColumnBufferWidth;
    std::memset(readouts.ch1_readouts, 0, bytes);
    std::memset(readouts.ch2_readouts, 0, bytes);
}

}  // namespace

RefreshEngine::RefreshEngine(SharedInstrument& shared, LayerStore& layers, Clock& clock)
    : shared_(shared), clock_(clock), ctx_(std::make_unique<TurnContext>(layers)) {}

RefreshEngine::~RefreshEngine() {
    stop();
}

void RefreshEngine::start() {
    // A second start while the thread has not been joined does nothing; assigning over a joinable
    // std::thread would terminate the program.
    if (thread_.joinable()) return;
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
}

void RefreshEngine::stop() {
    // The loop tests the flag between turns, so join waits for the current turn to finish. Calling
    // stop again, or without a start, is harmless, and the destructor relies on that.
    running_.store(false, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

void RefreshEngine::run() {
    start_up();
    while (running_.load(std::memory_order_acquire)) engine_turn();
}

void RefreshEngine::start_up() {
    TurnContext& ctx = *ctx_;
    {
        MutexLock hold(shared_.lock);
        clear_shared_stores(shared_.data);
    }
    take_instrument_data(shared_, ctx.data);
    menu_mark_taken_ = ctx.data.state.menu_mark;
    ctx.engine.fft_timebase_saved = ctx.state().fft_timebase;
    ctx.engine.ch1_position_saved = ctx.state().ch1_position;
    ctx.engine.ch2_position_saved = ctx.state().ch2_position;
    clear_readout_rows(ctx.readouts);

    clear_frame_buffer(ctx.fb);
    for (uint8_t layer = 0; layer <= kLastStartUpLayer; ++layer) ctx.commit(layer);
    shared_.flags.new_data.store(0, std::memory_order_relaxed);

    draw_menu_layer(ctx);
    draw_frame_layer(ctx);
    draw_graticule_layer(ctx);
    draw_status_layers(ctx);
    take_snapshot(ctx.engine, ctx.state());
    ctx.engine.view = ViewMapping{};
}

void RefreshEngine::engine_turn() {
    clock_.sleep_ms(kTurnSleepMs);
    bool drawn = false;
    TakenFlags taken;
    if (shared_.flags.new_data.load(std::memory_order_acquire) == 1) {
        taken = take_new_data();
        if (taken.state_arrived) handle_state_record(taken.full_redraw);
        if (taken.new_waveform) {
            handle_new_samples();
            drawn = true;
            if (frame_tap_ != nullptr) frame_tap_->take_frame(ctx_->data, clock_.tick_ms());
        }
    }
    clear_menu_mark();
    const EngineFlags& flags = shared_.flags;
    const ViewFlags view{flags.ch1_view_flag.load(std::memory_order_acquire),
                         flags.ch2_view_flag.load(std::memory_order_acquire),
                         flags.fft_view_flag.load(std::memory_order_acquire)};
    draw_by_mode(*ctx_, drawn, view);
    // The traces follow the record in this turn's drawing too: only now does the whole
    // screen show it.
    if (taken.state_arrived)
        ctx_->layers.records_shown.store(taken.state_records, std::memory_order_release);
}

// Clears new_data and takes the flags this turn handles before copying the data: every
// block the link stores after the copy raises new_data again and is handled next turn, and
// every flag taken here belongs to data already in the stores. full_redraw is handled only
// with a state record, so it stays raised until one comes.
RefreshEngine::TakenFlags RefreshEngine::take_new_data() {
    EngineFlags& flags = shared_.flags;
    flags.new_data.store(0, std::memory_order_relaxed);
    TakenFlags taken;
    taken.state_arrived = flags.state_arrived.exchange(0, std::memory_order_acq_rel) != 0;
    if (taken.state_arrived) {
        taken.full_redraw = flags.full_redraw.exchange(0, std::memory_order_acq_rel) != 0;
    }
    taken.new_waveform = flags.new_waveform.exchange(0, std::memory_order_acq_rel) == 1;
    taken.state_records = take_instrument_data(shared_, ctx_->data);
    menu_mark_taken_ = ctx_->data.state.menu_mark;
    return taken;
}

void RefreshEngine::handle_state_record(bool full_redraw) {
    TurnContext& ctx = *ctx_;
    EngineState& engine = ctx.engine;
    const StateRecord& state = ctx.state();
    engine.state_seen = 1;
    engine.fft_mode = shows_spectrum(state.math_mode) ? 1 : 0;
    if (full_redraw) blank_unused_layers(ctx);
    if (state.display_kind != engine.display_kind_copy) {
        engine.display_kind_copy = state.display_kind;
        draw_graticule_layer(ctx);
    }
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        if (ctx.data.meas_changed.flags[slot] == 0) continue;
        clear_readout_slot(ctx.readouts, slot);
        ctx.data.meas_changed.flags[slot] = 0;
    }
    engine.hpos = horizontal_position(state);
    draw_menu_layer(ctx);
    draw_status_layers(ctx);
    engine.view = compute_view_mapping(engine, state);
    clock_.sleep_ms(kStateSleepMs);
    reset_measurements(ctx.measure, ctx.state());
}

// The samples in the stores are new: they are drawn as they are, and the settings now in
// force become those the view mapping follows from.
void RefreshEngine::handle_new_samples() {
    TurnContext& ctx = *ctx_;
    EngineState& engine = ctx.engine;
    if (engine.state_seen != 0) {
        take_snapshot(engine, ctx.state());
        engine.view = compute_view_mapping(engine, ctx.state());
    }
    engine.state_seen = 0;
    if (engine.display_kind_copy == kDisplayKindOnce) {
        ctx.data.state.display_kind = kDisplayKindAfter;
        engine.display_kind_copy = kDisplayKindAfter;
        write_back_display_kind_8(shared_);
        draw_graticule_layer(ctx);
    }
}

void RefreshEngine::clear_menu_mark() {
    ctx_->data.state.menu_mark = 0;
    // Zero means that no mark was taken or that it was already written back, so most idle turns
    // end here without taking the lock.
    if (menu_mark_taken_ == 0) return;
    write_back_menu_mark_cleared(shared_, menu_mark_taken_);
    menu_mark_taken_ = 0;
}

}  // namespace glintdeck
