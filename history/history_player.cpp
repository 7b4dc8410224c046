/*
 * Replays exchanges through a private dispatcher and refresh engine, and copies their state out to
 * keyframes and back. reset() or restore() sets the starting point; apply() must then be given the
 * exchanges in order, since each builds on the state the one before it left and next_ merely
 * counts them. save() and restore() walk the same fields, so state added to one belongs in the
 * other and in reset() too.
 */
#include "history/history_player.h"

#include <cstring>
#include <mutex>

namespace glintdeck {

namespace {

// The engine flags in a fixed order, for keyframes.
std::atomic<uint8_t>* flag_list(EngineFlags& f, int i) {
    // Keyframes store the flags by position, so this order ties save() to restore(). A flag added
    // here also needs a larger kFlagCount and EngineKeyframe::flags.
    std::atomic<uint8_t>* const all[] = {&f.new_data,      &f.full_redraw,   &f.new_waveform,
                                         &f.state_arrived, &f.ch1_view_flag, &f.ch2_view_flag,
                                         &f.fft_view_flag};
    return all[i];
}
constexpr int kFlagCount = 7;
static_assert(sizeof(EngineKeyframe::flags) == kFlagCount);

}  // namespace

// Members are built in the order the class declares them, so the stores must stay declared ahead
// of link_ and engine_, which take them as arguments.
HistoryPlayer::HistoryPlayer()
    : shared_(std::make_unique<SharedInstrument>()),
      layers_owner_(std::make_unique<LayerStore>()),
      layers_(*layers_owner_),
      link_(std::make_unique<UsbLink>(pipes_, clock_, *shared_, keys_)),
      engine_(std::make_unique<RefreshEngine>(*shared_, layers_, clock_)) {
    link_->attach(&link_mode_);
    reset(0);
}

HistoryPlayer::~HistoryPlayer() = default;

void HistoryPlayer::reset(uint64_t next) {
    // A fresh session's stores and flags, then the engine's start-up sequence.
    {
        MutexLock hold(shared_->lock);
        shared_->data = InstrumentData{};
    }
    EngineFlags fresh;
    for (int i = 0; i < kFlagCount; ++i)
        flag_list(shared_->flags, i)->store(flag_list(fresh, i)->load());
    TurnContext& ctx = engine_->context();
    ctx.fb = FrameBuffer{};
    ctx.data = InstrumentData{};
    ctx.engine = EngineState{};
    ctx.readouts = ReadoutBuffers{};
    ctx.measure = MeasureState{};
    {
        MutexLock hold(layers_.screen_lock);
        std::memset(layers_.layers, 0, sizeof(layers_.layers));
        std::memset(layers_.committed, 0, sizeof(layers_.committed));
    }
    std::memset(link_->rx_buffer(), 0, UsbLink::kRxBufferSize);
    link_mode_.store(kOffline, std::memory_order_relaxed);
    clock_.set(0);
    // Runs after the clearing and with the clock at zero, so that what it sets survives and any
    // sleep in it counts from the same tick each time.
    engine_->start_up();
    next_ = next;
}

void HistoryPlayer::apply(const Exchange& exchange) {
    // Tick, frame bytes and mode go in before handle_response(), which takes no arguments. Setting
    // the tick also discards the time that the engine's sleeps added after the previous exchange.
    clock_.set(exchange.tick_ms);
    // Bytes beyond `kept` stay as earlier frames left them, which is why a keyframe stores the
    // whole buffer.
    std::memcpy(link_->rx_buffer(), exchange.frame, static_cast<size_t>(exchange.kept));
    link_mode_.store(exchange.link_mode, std::memory_order_relaxed);
    link_->handle_response();
    for (int turn = 0; turn < kTurnsPerExchange; ++turn) engine_->engine_turn();
    ++next_;
}

void HistoryPlayer::save(EngineKeyframe& out) {
    out.exchange = next_;
    out.tick_ms = clock_.tick_ms();
    out.link_mode = link_mode_.load(std::memory_order_relaxed);
    {
        MutexLock hold(shared_->lock);
        out.shared = shared_->data;
    }
    for (int i = 0; i < kFlagCount; ++i) out.flags[i] = flag_list(shared_->flags, i)->load();
    std::memcpy(out.rx_buffer, link_->rx_buffer(), UsbLink::kRxBufferSize);
    const TurnContext& ctx = engine_->context();
    out.fb = ctx.fb;
    out.data = ctx.data;
    out.engine = ctx.engine;
    out.readouts = ctx.readouts;
    out.measure = ctx.measure;
    out.menu_mark_taken = engine_->menu_mark_taken();
    // Taken only after shared_->lock is released, so this function never holds both.
    MutexLock hold(layers_.screen_lock);
    std::memcpy(out.layers, layers_.layers, sizeof(out.layers));
    std::memcpy(out.committed, layers_.committed, sizeof(out.committed));
}

void HistoryPlayer::restore(const EngineKeyframe& from) {
    // `from` must have been filled by save(): an unused keyframe would put kNoExchange into next_.
    next_ = from.exchange;
    clock_.set(from.tick_ms);
    link_mode_.store(from.link_mode, std::memory_order_relaxed);
    {
        MutexLock hold(shared_->lock);
        shared_->data = from.shared;
    }
    for (int i = 0; i < kFlagCount; ++i) flag_list(shared_->flags, i)->store(from.flags[i]);
    std::memcpy(link_->rx_buffer(), from.rx_buffer, UsbLink::kRxBufferSize);
    TurnContext& ctx = engine_->context();
    ctx.fb = from.fb;
    ctx.data = from.data;
    ctx.engine = from.engine;
    ctx.readouts = from.readouts;
    ctx.measure = from.measure;
    engine_->restore_menu_mark_taken(from.menu_mark_taken);
    {
        MutexLock hold(layers_.screen_lock);
        std::memcpy(layers_.layers, from.layers, sizeof(layers_.layers));
        std::memcpy(layers_.committed, from.committed, sizeof(layers_.committed));
    }
    // The restored picture is new to whoever shows this store.
    layers_.picture_count.fetch_add(1, std::memory_order_release);
    layers_.change_count.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
