#pragma once
// The two pipe calls over a device on a USB bus: finds the instrument, opens it, carries
// the calls to its endpoints, and when it goes away fails at once and looks for it again.
//
// At construction, and whenever a call finds no open device and a look is due
// (RescanSchedule), the bus is listed; the matching devices are tried by bus and address
// and the first that opens is used. Problems the user can fix are said once.
//
// Threads: only the link thread calls the pipes; everything here belongs to it, apart from
// presence(), which any thread may read.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/bulk_read_stream.h"
#include "usb/device_match.h"
#include "usb/instrument_presence.h"
#include "usb/rescan_schedule.h"
#include "usb/usb_bus.h"

namespace glintdeck {

class DevicePipes final : public UsbPipes, private BulkInSource {
  public:
    DevicePipes(UsbBus& bus, Clock& clock, InstrumentMatch match, std::FILE* diagnostics);
    ~DevicePipes() override;
    DevicePipes(const DevicePipes&) = delete;
    DevicePipes& operator=(const DevicePipes&) = delete;

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    bool is_open() const { return open_; }
    // What the last look at the bus found, or open; any thread.
    InstrumentPresence presence() const { return presence_.load(std::memory_order_acquire); }
    // How often the bus has been listed so far.
    uint32_t scan_count() const { return scan_count_; }

  private:
    bool ensure_open();
    void scan_for_instrument();
    void close_device();
    BulkTransferResult transfer_in(uint8_t* data, int length, int timeout_ms) override;
    void report_once(const std::string& message);

    UsbBus& bus_;
    Clock& clock_;
    const InstrumentMatch match_;
    std::FILE* const diagnostics_;

    bool open_ = false;
    // Written by the link thread after each look and when the device goes (release), read
    // by the window thread (acquire).
    std::atomic<InstrumentPresence> presence_{InstrumentPresence::not_found};
    PipeEndpoints endpoints_;
    BulkReadStream read_stream_;
    RescanSchedule rescan_;
    uint32_t scan_count_ = 0;
    // What has been said since the instrument was last opened: repeated failures of the
    // same devices stay quiet.
    std::vector<std::string> said_;
};

}  // namespace glintdeck
