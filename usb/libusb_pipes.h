#pragma once
// The real instrument behind the two pipe calls, through libusb-1.0: pipe 3 writes to the
// instrument's bulk OUT endpoint, pipe 2 reads its bulk IN endpoint.
//
// It finds and opens the instrument by itself, at construction and whenever a call finds
// none open and a look at the bus is due (at most once a second, sooner after a hotplug
// arrival). An unplugged instrument makes the current call fail at once; plugging it in
// again reopens it without a restart. The rules are DevicePipes'; this is DevicePipes over
// the libusb bus.

#include <cstdint>
#include <cstdio>
#include <optional>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/device_pipes.h"
#include "usb/libusb_bus.h"
#include "usb/usb_ids.h"

namespace glintdeck {

class LibusbPipes final : public UsbPipes {
  public:
    // user_id, when given, is the only device taken (the --usb VID:PID of the command
    // line). Problems the user can fix are said once on `diagnostics`.
    explicit LibusbPipes(Clock& clock, std::optional<UsbId> user_id = std::nullopt,
                         std::FILE* diagnostics = stderr)
        : pipes_(bus_, clock, InstrumentMatch{kKnownInstrumentIds, user_id}, diagnostics) {}

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override {
        return pipes_.pipe_write(pipe, buffer, length, timeout_ms);
    }
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override {
        return pipes_.pipe_read(pipe, buffer, length, timeout_ms);
    }

    bool is_open() const { return pipes_.is_open(); }
    InstrumentPresence presence() const { return pipes_.presence(); }
    uint32_t scan_count() const { return pipes_.scan_count(); }

  private:
    LibusbBus bus_;  // declared first: made before and destroyed after the pipes over it
    DevicePipes pipes_;
};

}  // namespace glintdeck
