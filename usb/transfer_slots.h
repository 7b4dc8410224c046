#pragma once
// The libusb transfer of the bulk calls and the completion flag its callback raises. Each
// transfer has a flag of its own, found through the transfer's user data, so that a
// transfer given up while the kernel may still own it can complete or be cancelled late
// without marking the transfer that replaced it as done. A transfer given up is kept,
// with its flag, for as long as the kernel may still touch it.
//
// Used by the link thread only (inside LibusbBus's calls, where libusb also runs the
// callbacks).

#include <cstdint>
#include <memory>
#include <vector>

struct libusb_device_handle;
struct libusb_transfer;

namespace glintdeck {

struct TransferSlot {
    libusb_transfer* transfer = nullptr;  // null when libusb could not make one
    int done = 0;                         // raised by the transfer's callback
};

class TransferSlots {
  public:
    TransferSlots();
    ~TransferSlots();
    TransferSlots(const TransferSlots&) = delete;
    TransferSlots& operator=(const TransferSlots&) = delete;

    // The slot the next call uses.
    TransferSlot& current() { return *current_; }
    // Fills the current transfer for one bulk call and clears its flag.
    void prepare_bulk(libusb_device_handle* handle, uint8_t endpoint, uint8_t* data, int length,
                      unsigned timeout_ms);
    // Gives the current transfer up, keeping it and its flag alive, and makes a fresh one
    // for the calls after.
    void abandon();
    size_t abandoned_count() const { return abandoned_.size(); }

  private:
    std::unique_ptr<TransferSlot> current_;
    std::vector<std::unique_ptr<TransferSlot>> abandoned_;
};

}  // namespace glintdeck
