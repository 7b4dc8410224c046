#include "usb/transfer_slots.h"

#include <libusb.h>

namespace glintdeck {

namespace {

void LIBUSB_CALL on_transfer_done(libusb_transfer* transfer) {
    static_cast<TransferSlot*>(transfer->user_data)->done = 1;
}

std::unique_ptr<TransferSlot> fresh_slot() {
    auto slot = std::make_unique<TransferSlot>();
    slot->transfer = libusb_alloc_transfer(0);
    return slot;
}

}  // namespace

TransferSlots::TransferSlots() : current_(fresh_slot()) {}

TransferSlots::~TransferSlots() {
    if (current_->transfer) libusb_free_transfer(current_->transfer);
    // One that completed after all is the library's no more; one that never did may still
    // be the kernel's, and stays allocated rather than be freed under it.
    for (auto& slot : abandoned_) {
        if (slot->done && slot->transfer) libusb_free_transfer(slot->transfer);
        if (!slot->done) (void)slot.release();
    }
}

void TransferSlots::prepare_bulk(libusb_device_handle* handle, uint8_t endpoint, uint8_t* data,
                                 int length, unsigned timeout_ms) {
    current_->done = 0;
    libusb_fill_bulk_transfer(current_->transfer, handle, endpoint, data, length, on_transfer_done,
                              current_.get(), timeout_ms);
}

void TransferSlots::abandon() {
    abandoned_.push_back(std::move(current_));
    current_ = fresh_slot();
}

}  // namespace glintdeck
