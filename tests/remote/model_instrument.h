#pragma once
// The simulated instrument's own model behind the server's interface, with the link's
// pace made explicit: a key waits in the queue until the test runs an exchange, which
// hands it to the model and sends the record back. So a setting's path runs on the same
// rules as the demo, exchange by exchange, without threads.

#include <cstdint>
#include <deque>

#include "link/usb_link.h"
#include "remote/remote_instrument.h"
#include "sim/instrument_model.h"

namespace glintdeck::test {

class ModelInstrument final : public RemoteInstrument {
  public:
    int32_t link_mode() const override { return mode; }
    KeyPressResult press_key(uint8_t code, uint64_t& ticket) override {
        if (mode == kOffline) return KeyPressResult::offline;
        queue.push_back(code);
        ticket = ++queued;
        return KeyPressResult::queued;
    }
    bool key_done(uint64_t ticket) override { return ticket <= done || mode == kOffline; }
    bool state_record(StateRecord& out) override {
        out = model.record();
        return true;
    }
    bool latest_frame(FrameSnapshot&) override { return false; }
    bool screen_image(ImageFormat, std::string&) override { return false; }
    ExportContext export_context() const override { return {}; }

    // One exchange: the oldest waiting key reaches the instrument, whose record comes back.
    void exchange() {
        ++exchanges;
        if (mode == kOffline) {
            queue.clear();  // the link drops what waits while it is offline
            return;
        }
        if (queue.empty()) return;
        model.apply_code(queue.front());
        queue.pop_front();
        ++done;
    }
    // Goes offline as an unplugged instrument does: waiting keys are dropped.
    void unplug() {
        mode = kOffline;
        queue.clear();
    }

    sim::InstrumentModel model;
    int32_t mode = kSynchronised;
    std::deque<uint8_t> queue;
    uint64_t queued = 0;
    uint64_t done = 0;
    int exchanges = 0;
};

}  // namespace glintdeck::test
