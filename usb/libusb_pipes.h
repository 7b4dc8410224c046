#pragma once
// The real instrument behind the two pipe calls, through libusb-1.0. Pipe 3 writes to the
// instrument's bulk OUT endpoint, pipe 2 reads its bulk IN endpoint.
//
// The back end finds and opens the instrument by itself: at construction, and whenever a
// call finds no open device and a look at the bus is due. An unplugged device makes the
// current call fail at once and
// closes the handle; plugging it in again reopens it without a restart. See
// RescanSchedule for when the bus is looked at and BulkReadStream for how reads gather.
//
// Threads: only the link thread calls the pipes. libusb runs hotplug callbacks on the
// thread that handles its events, which is the link thread inside these calls; the one
// member the callback touches is atomic all the same, so an event thread added later
// stays race-free.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/bulk_read_stream.h"
#include "usb/device_match.h"
#include "usb/endpoint_selection.h"
#include "usb/rescan_schedule.h"
#include "usb/usb_ids.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;
struct libusb_transfer;

namespace glintdeck {

class LibusbPipes final : public UsbPipes, private BulkInSource {
  public:
    // user_id, when given, is the only device taken (the --usb VID:PID of the command
    // line). Problems the user can fix are said once on `diagnostics`.
    explicit LibusbPipes(Clock& clock, std::optional<UsbId> user_id = std::nullopt,
                         std::FILE* diagnostics = stderr);
    ~LibusbPipes() override;
    LibusbPipes(const LibusbPipes&) = delete;
    LibusbPipes& operator=(const LibusbPipes&) = delete;

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    bool is_open() const { return handle_ != nullptr; }
    // How often the bus has been looked at so far.
    uint32_t scan_count() const { return scan_count_; }

  private:
    bool ensure_open();
    bool init_context();
    void poll_hotplug_events();
    void scan_for_instrument();
    std::string read_product_string(libusb_device* device);
    bool open_device(libusb_device* device, const DeviceCandidate& candidate);
    void close_device();
    BulkTransferResult run_transfer(uint8_t endpoint, uint8_t* data, int length, int timeout_ms);
    BulkTransferResult transfer_in(uint8_t* data, int length, int timeout_ms) override;
    void report_once(const std::string& message);

    // Fixed at construction.
    Clock& clock_;
    const InstrumentMatch match_;
    std::FILE* const diagnostics_;

    // Everything below belongs to the link thread (the only caller), except as noted.
    libusb_context* context_ = nullptr;
    bool hotplug_registered_ = false;
    int hotplug_handle_ = 0;
    // Raised by the hotplug callback (release), taken by the link thread (acquire).
    std::atomic<bool> device_arrived_{false};
    RescanSchedule rescan_;

    libusb_device_handle* handle_ = nullptr;
    PipeEndpoints endpoints_;
    libusb_transfer* transfer_ = nullptr;  // one transfer, reused by every call
    int transfer_done_ = 0;                // set by the completion callback

    BulkReadStream read_stream_;

    uint32_t scan_count_ = 0;
    std::string last_report_;  // said once: repeated failures stay quiet
};

}  // namespace glintdeck
