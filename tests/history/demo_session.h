#pragma once
// A live session on the test's thread: the simulated instrument, the link and the live
// engine stepped by hand on a fake clock, with the history tapping the link. After each
// exchange the live engine turns five times, as it does on its own thread between two
// exchanges, and the test reads the live picture.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/compositor.h"
#include "display/layer_store.h"
#include "display/refresh_engine.h"
#include "history/screen_history.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"

namespace glintdeck::test {

// A checksum of the composited screen picture (FNV-1a over the pixels).
inline uint64_t picture_checksum(LayerStore& layers) {
    static uint32_t pixels[kScreenWidth * kScreenHeight];
    paint_picture(layers, RgbSurface{pixels, kScreenWidth}, ColourColumn::screen, 0);
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t p : pixels) {
        hash ^= p;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Keys pressed along the demo, at the exchange given: menus, measurements, the math and
// spectrum pages, a stop, a slow timebase (roll), and back.
struct ScriptedKey {
    uint64_t at_exchange;
    uint8_t code;
};
inline const std::vector<ScriptedKey>& demo_keys() {
    static const std::vector<ScriptedKey> keys = {
        {6, sim::kKeyCh1Menu},
        {12, sim::kKeyMeasure},
        {20, sim::kKeyF1},
        {28, sim::kKeyMathMenu},
        {34, sim::kKeyF1},
        {40, sim::kKeyF1},
        {48, sim::kKeyF2},
        {56, sim::kKeyRunStop},
        {62, sim::knob_code(sim::kKnobTimePerDiv, -3)},
        {70, sim::kKeyRunStop},
        {78, sim::kKeyDisplay},
        {84, sim::kKeyF2},
        {92, sim::knob_code(sim::kKnobTimePerDiv, 12)},
        {110, sim::kKeyTrigMenu},
        {118, sim::knob_code(sim::kKnobCh1Position, 5)},
        {126, sim::kKeyAcquire},
        {134, sim::knob_code(sim::kKnobTimePerDiv, -9)},
        {150, sim::kKeySetup},
    };
    return keys;
}

// The spectrum of CH1 from the sixth exchange on: the costliest screen to draw.
inline const std::vector<ScriptedKey>& spectrum_keys() {
    static const std::vector<ScriptedKey> keys = {{2, sim::kKeyMathMenu},
                                                  {4, sim::kKeyF1},
                                                  {6, sim::kKeyF2},
                                                  {8, sim::kKeyF2},
                                                  {10, sim::kKeyF2}};
    return keys;
}

class DemoSession {
  public:
    using MakePipes = std::function<std::unique_ptr<UsbPipes>(Clock&)>;

    // On the simulated instrument, or on the pipes `make_pipes` makes (a replay).
    explicit DemoSession(ScreenHistory& history, MakePipes make_pipes = {},
                         const std::vector<ScriptedKey>& script = demo_keys())
        : script_(script),
          sim_(0x4B52373330, clock_),
          other_pipes_(make_pipes ? make_pipes(clock_) : nullptr),
          link_(other_pipes_ ? *other_pipes_ : static_cast<UsbPipes&>(sim_), clock_, shared_,
                keys_),
          engine_(shared_, layers_, clock_),
          history_(history) {
        link_.set_exchange_tap(&history_);
        link_.attach(&mode_);
        engine_.start_up();
    }

    // Steps the link until it has handed over one more exchange (the keys of the script
    // going out on the way), then lets the live engine draw it. False when the link went
    // `step_limit` steps without one (a replay used up).
    bool next_exchange(int engine_turns = 5, int step_limit = 1000) {
        const uint64_t target = history_.ring().end() + 1;
        while (history_.ring().end() < target) {
            if (step_limit-- == 0) return false;
            post_scripted_key();
            link_.link_step();
        }
        for (int i = 0; i < engine_turns; ++i) engine_.engine_turn();
        return true;
    }

    LayerStore& layers() { return layers_; }
    FakeClock& clock() { return clock_; }

  private:
    void post_scripted_key() {
        const uint64_t at = history_.ring().end();
        for (const ScriptedKey& key : script_) {
            if (key.at_exchange == at && posted_ < at + 1) {
                post_key(mode_, keys_, key.code);
                posted_ = at + 1;
            }
        }
    }

    const std::vector<ScriptedKey>& script_;
    FakeClock clock_{1000};
    SimulatedInstrument sim_;
    std::unique_ptr<UsbPipes> other_pipes_;
    SharedInstrument shared_;
    KeyPosting keys_;
    LayerStore layers_;
    std::atomic<int32_t> mode_{kOffline};
    UsbLink link_;
    RefreshEngine engine_;
    ScreenHistory& history_;
    uint64_t posted_ = 0;
};

}  // namespace glintdeck::test
