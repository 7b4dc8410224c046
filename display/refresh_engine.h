#pragma once
// The display-engine thread: every 20 ms it looks at the flags the dispatcher raised, takes
// its own copy of the instrument data and calls the drawers that turn it into layers.

#include <atomic>
#include <memory>
#include <thread>

#include "display/display_context.h"
#include "link/clock.h"
#include "link/instrument_data.h"

namespace glintdeck {

class RefreshEngine {
public:
    RefreshEngine(SharedInstrument& shared, LayerStore& layers, Clock& clock);
    ~RefreshEngine();
    RefreshEngine(const RefreshEngine&) = delete;
    RefreshEngine& operator=(const RefreshEngine&) = delete;

    // Runs the start-up sequence on the new thread, then turns every 20 ms until stop().
    void start();
    void stop();

    // Test entry points: the start-up sequence and one turn, on the calling thread.
    void start_up();
    void engine_turn();

    // Engine-thread data, for tests that drive the engine on their own thread.
    DisplayContext& context() { return *ctx_; }

private:
    SharedInstrument& shared_;
    Clock& clock_;
    std::unique_ptr<DisplayContext> ctx_;  // allocated once, before the thread starts
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace glintdeck
