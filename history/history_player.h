#pragma once
// A second dispatcher and refresh engine of its own, fed from the ring instead of the
// pipes: the same dispatch and the same drawers as the live session, on a clock that only
// moves when the engine sleeps. Belongs to one thread at a time; the live session is
// never touched.

#include <atomic>
#include <cstdint>
#include <memory>

#include "display/layer_store.h"
#include "display/refresh_engine.h"
#include "history/engine_keyframe.h"
#include "history/exchange_ring.h"
#include "link/clock.h"
#include "link/instrument_data.h"
#include "link/usb_link.h"

namespace glintdeck {

// Engine turns after each exchange: the one that takes its data, and one with nothing new,
// as the live engine (five turns to an exchange) always has before the next one comes.
inline constexpr int kTurnsPerExchange = 2;

class HistoryPlayer {
  public:
    // Made in the start-up state of a fresh session. Allocates; nothing after it does.
    HistoryPlayer();
    ~HistoryPlayer();
    HistoryPlayer(const HistoryPlayer&) = delete;
    HistoryPlayer& operator=(const HistoryPlayer&) = delete;

    // Back to the start-up state, before exchange `next`.
    void reset(uint64_t next);
    // Dispatches the exchange's frame as the link did and runs the engine's turns.
    void apply(const Exchange& exchange);
    void save(EngineKeyframe& out);
    void restore(const EngineKeyframe& from);

    // The exchange to apply next.
    uint64_t next_exchange() const { return next_; }
    LayerStore& layers() { return layers_; }
    // The engine's copy of the instrument data as the last turn left it.
    const InstrumentData& engine_data() { return engine_->context().data; }

  private:
    // Time moves only by the engine's own sleeps and by the exchanges' ticks.
    class StepClock final : public Clock {
      public:
        uint32_t tick_ms() override { return now_; }
        void sleep_ms(uint32_t ms) override { now_ += ms; }
        void set(uint32_t ms) { now_ = ms; }

      private:
        uint32_t now_ = 0;
    };
    // The dispatcher never calls the pipes; these fail like an unplugged instrument.
    class NoPipes final : public UsbPipes {
      public:
        int pipe_write(int, const uint8_t*, int, int) override { return 0; }
        int pipe_read(int, uint8_t*, int, int) override { return 0; }
    };

    StepClock clock_;
    NoPipes pipes_;
    KeyPosting keys_;
    std::atomic<int32_t> link_mode_{kOffline};
    std::unique_ptr<SharedInstrument> shared_;
    std::unique_ptr<LayerStore> layers_owner_;
    LayerStore& layers_;
    std::unique_ptr<UsbLink> link_;
    std::unique_ptr<RefreshEngine> engine_;
    uint64_t next_ = 0;
};

}  // namespace glintdeck
