// A transfer given up while the kernel may still own it can still complete or be cancelled
// late. Its callback must raise its own flag, never that of the transfer made to replace
// it, which would then look done while still in flight.
#include "usb/transfer_slots.h"

#include <gtest/gtest.h>
#include <libusb.h>

namespace glintdeck {
namespace {

// What libusb does when a transfer ends: calls its callback with it.
void complete(libusb_transfer* transfer) {
    transfer->callback(transfer);
}

TEST(TransferSlots, ALateCancellationOfAnAbandonedTransferLeavesTheNextOneInFlight) {
    TransferSlots slots;
    uint8_t buffer[64];
    TransferSlot& abandoned = slots.current();
    ASSERT_NE(abandoned.transfer, nullptr);
    slots.prepare_bulk(nullptr, 0x82, buffer, 64, 1000);
    libusb_transfer* given_up = abandoned.transfer;
    slots.abandon();
    EXPECT_EQ(slots.abandoned_count(), 1u);

    TransferSlot& next = slots.current();
    ASSERT_NE(next.transfer, nullptr);
    EXPECT_NE(next.transfer, given_up) << "a transfer given up is never reused";
    slots.prepare_bulk(nullptr, 0x03, buffer, 64, 1000);
    EXPECT_EQ(next.done, 0);

    complete(given_up);  // the cancellation lands at last
    EXPECT_EQ(next.done, 0) << "the transfer in flight must not look done";
    EXPECT_EQ(abandoned.done, 1) << "the abandoned transfer's own flag is still alive";

    complete(next.transfer);
    EXPECT_EQ(next.done, 1);
    slots.prepare_bulk(nullptr, 0x82, buffer, 64, 1000);
    EXPECT_EQ(next.done, 0) << "each call starts with its flag down";
}

}  // namespace
}  // namespace glintdeck
