#pragma once
// The display-engine thread: every 20 ms it looks at the flags the dispatcher raised, takes
// its own copy of the instrument data and calls the drawers that turn it into layers.

#include <atomic>
#include <memory>
#include <thread>

#include "display/engine/frame_tap.h"
#include "display/engine/turn_context.h"
#include "link/clock.h"
#include "link/instrument_data.h"

namespace glintdeck {

inline constexpr uint32_t kTurnSleepMs = 20;
inline constexpr uint32_t kStateSleepMs = 30;

class RefreshEngine {
  public:
    RefreshEngine(SharedInstrument& shared, LayerStore& layers, Clock& clock);
    ~RefreshEngine();
    RefreshEngine(const RefreshEngine&) = delete;
    RefreshEngine& operator=(const RefreshEngine&) = delete;

    // Runs the start-up sequence on the new thread, then turns every 20 ms until stop().
    // A second start() while running does nothing.
    void start();
    // Ends the thread after its current turn and joins it; nothing when not running.
    void stop();

    // Each turn that takes new samples hands them to `tap` (nullptr: none). Set before
    // start(); the tap must outlive the thread.
    void set_frame_tap(FrameTap* tap) { frame_tap_ = tap; }

    // Test entry points: the start-up sequence and one turn, on the calling thread.
    void start_up();
    void engine_turn();

    // Engine-thread data, for tests that drive the engine on their own thread.
    TurnContext& context() { return *ctx_; }
    // The one piece of engine state outside the context: the menu mark taken from the
    // shared record and not yet cleared there. With context() it makes the engine's whole
    // state, which history keyframes keep and restore between turns.
    uint8_t menu_mark_taken() const { return menu_mark_taken_; }
    void restore_menu_mark_taken(uint8_t mark) { menu_mark_taken_ = mark; }

  private:
    struct TakenFlags {
        bool state_arrived = false;
        bool full_redraw = false;
        bool new_waveform = false;
        uint32_t state_records = 0;  // stored when the data were copied
    };

    void run();
    TakenFlags take_new_data();
    void handle_state_record(bool full_redraw);
    void handle_new_samples();
    void clear_menu_mark();

    SharedInstrument& shared_;
    Clock& clock_;
    std::unique_ptr<TurnContext> ctx_;  // allocated once, before the thread starts
    // menu_mark of the record the engine copied last and has not yet cleared in the shared
    // record (0: none). Engine thread only.
    uint8_t menu_mark_taken_ = 0;
    FrameTap* frame_tap_ = nullptr;     // set before the thread starts
    std::atomic<bool> running_{false};  // set by start, cleared by stop (release/acquire)
    std::thread thread_;                // started and joined by the owner's thread
};

}  // namespace glintdeck
