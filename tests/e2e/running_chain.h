#pragma once
// The simulated instrument, the link, the engine and the export hub wired as the program
// wires them, on the steady clock: the threaded tests start it, read from it on their own
// thread, and stop it.

#include <atomic>
#include <memory>

#include "display/refresh_engine.h"
#include "export/export_hub.h"
#include "link/clock.h"
#include "link/usb_link.h"
#include "sim/simulated_instrument.h"

namespace glintdeck::test {

struct RunningChain {
    SteadyClock clock;
    SimulatedInstrument sim{7, clock};
    std::unique_ptr<SharedInstrument> shared = std::make_unique<SharedInstrument>();
    std::unique_ptr<LayerStore> layers = std::make_unique<LayerStore>();
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    ExportHub hub;
    RefreshEngine engine{*shared, *layers, clock};
    UsbLink link{sim, clock, *shared, keys};

    RunningChain() { engine.set_frame_tap(&hub.tap()); }
    // The consumers first, so that the first frame finds them running.
    void start() {
        hub.start();
        engine.start();
        link.start(&link_mode);
    }
};

}  // namespace glintdeck::test
