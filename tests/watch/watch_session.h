#pragma once
// A watched session on the test's thread, all on one fake clock: the simulated instrument
// (or a replayed capture), the link, the live engine, the history tapping the link, and the
// export hub passing every new waveform to its sinks (the watch monitor, a log) on this
// thread. Steps exchange by exchange, so an hour of the demo's pace runs in seconds.

#include <atomic>
#include <memory>
#include <string>

#include "display/layer_store.h"
#include "display/refresh_engine.h"
#include "export/export_hub.h"
#include "export/frame_queue.h"
#include "history/screen_history.h"
#include "link/usb_link.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"
#include "usb/capture_replay.h"

namespace glintdeck::test {

class WatchSession {
  public:
    // The demo, or the capture at `replay` when given.
    explicit WatchSession(double history_minutes, const std::string& replay = {})
        : history_(history_budget_for_minutes(history_minutes)), engine_(shared_, layers_, clock_) {
        if (replay.empty()) {
            sim_ = std::make_unique<SimulatedInstrument>(0x4B52373330, clock_);
        } else {
            std::string error;
            replay_ = CaptureReplay::open(replay, clock_, error);
            replay_error = error;
        }
        UsbPipes* pipes = sim_ ? static_cast<UsbPipes*>(sim_.get()) : replay_.get();
        if (pipes == nullptr) return;
        link_ = std::make_unique<UsbLink>(*pipes, clock_, shared_, keys_);
        link_->set_exchange_tap(&history_);
        link_->attach(&mode_);
        engine_.set_frame_tap(&hub_.tap());
        engine_.start_up();
        frame_ = std::make_unique<FrameSnapshot>();
    }

    // One more exchange handed over, drawn and passed on; false when the source is used up.
    bool next_exchange() {
        const uint64_t target = history_.ring().end() + 1;
        for (int steps = 0; history_.ring().end() < target; ++steps) {
            if (steps == 1000) return false;
            link_->link_step();
        }
        engine_.engine_turn();
        auto& queue = static_cast<FrameQueue&>(hub_.tap());
        while (queue.wait_pop(*frame_, 0)) hub_.process_one(*frame_);
        if (history_.ring().end() % 256 == 0) history_.catch_up();
        return true;
    }
    // Exchanges until the clock has passed `ms` more.
    void run_for(uint32_t ms) {
        const uint32_t until = clock_.tick_ms() + ms;
        while (static_cast<int32_t>(clock_.tick_ms() - until) < 0)
            if (!next_exchange()) return;
    }
    void run_to_end() {
        while (next_exchange()) {
        }
    }

    FakeClock& clock() { return clock_; }
    SimulatedInstrument& sim() { return *sim_; }
    ScreenHistory& history() { return history_; }
    ExportHub& hub() { return hub_; }
    bool ready() const { return link_ != nullptr; }
    std::string replay_error;

  private:
    FakeClock clock_{1000};
    ScreenHistory history_;
    std::unique_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<CaptureReplay> replay_;
    SharedInstrument shared_;
    KeyPosting keys_;
    LayerStore layers_;
    std::atomic<int32_t> mode_{kOffline};
    std::unique_ptr<UsbLink> link_;
    RefreshEngine engine_;
    ExportHub hub_;
    std::unique_ptr<FrameSnapshot> frame_;
};

}  // namespace glintdeck::test
