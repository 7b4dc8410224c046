#pragma once
// The bus through libusb-1.0: listing, product strings, opening and claiming, hotplug
// arrivals and bulk transfers through one transfer made once (and made again only after
// one had to be given up, see transfer_slots.h).
//
// Threads: used by the link thread only. libusb runs the hotplug callback on the thread
// that handles its events, which is the link thread inside these calls; the one member the
// callback touches is atomic all the same, so an event thread added later stays race-free.

#include <atomic>
#include <cstdint>

#include "usb/transfer_slots.h"
#include "usb/usb_bus.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace glintdeck {

class LibusbBus final : public UsbBus {
  public:
    LibusbBus();
    ~LibusbBus() override;
    LibusbBus(const LibusbBus&) = delete;
    LibusbBus& operator=(const LibusbBus&) = delete;

    bool take_arrival() override;
    bool list(std::vector<DeviceCandidate>& devices) override;
    std::string product(size_t index) override;
    OpenResult open(size_t index) override;
    void close() override;
    BulkTransferResult transfer(uint8_t endpoint, uint8_t* data, int length,
                                int timeout_ms) override;

  private:
    bool init_context();
    void free_listing();

    libusb_context* context_ = nullptr;
    bool hotplug_registered_ = false;
    int hotplug_handle_ = 0;
    // Raised by the hotplug callback (release), taken by the link thread (acquire).
    std::atomic<bool> device_arrived_{false};

    libusb_device** listing_ = nullptr;  // the last listing, kept until the next
    size_t listing_size_ = 0;

    libusb_device_handle* handle_ = nullptr;
    uint8_t claimed_interface_ = 0;
    TransferSlots transfers_;  // the transfer of every call, each with its own flag
};

}  // namespace glintdeck
