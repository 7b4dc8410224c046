#pragma once
// The read pipe as a byte stream over bulk IN transfers. A read of `length` bytes gathers
// transfers until it has them, a short packet ends the device's answer, or the timeout is
// spent. Transfers always ask for whole packets, so the device can never send more than
// the buffer holds (which libusb would report as an overflow and lose); bytes beyond the
// caller's length are kept for the next read, as the device sent them.
//
// Belongs to the link thread; its buffer is allocated once.

#include <cstdint>
#include <memory>

#include "link/clock.h"

namespace glintdeck {

struct [[nodiscard]] BulkTransferResult {
    int transferred = 0;
    bool filled = false;       // every byte asked for came (no short packet, no timeout)
    bool device_lost = false;  // unplugged
};

class BulkInSource {
  public:
    virtual ~BulkInSource() = default;
    // One bulk IN transfer of `length` bytes (a multiple of the packet size) into `data`,
    // bounded by timeout_ms (> 0).
    virtual BulkTransferResult transfer_in(uint8_t* data, int length, int timeout_ms) = 0;
};

class BulkReadStream {
  public:
    // Large enough for the longest read the link makes (a drain of 8192 bytes) in whole
    // 512-byte packets.
    static constexpr int kCapacity = 17 * 512;

    BulkReadStream();

    struct [[nodiscard]] Result {
        int count = 0;
        bool device_lost = false;
    };
    // packet_size: the IN endpoint's packet size, 1..2047.
    Result read(BulkInSource& source, Clock& clock, int packet_size, uint8_t* buffer, int length,
                int timeout_ms);

    // Drops bytes kept from the last transfer (the device went away or came back).
    void clear() { begin_ = end_ = 0; }
    int kept() const { return end_ - begin_; }

  private:
    int take_kept(uint8_t* buffer, int length);

    std::unique_ptr<uint8_t[]> staging_;
    int begin_ = 0;  // staging_[begin_, end_) are bytes received and not yet read
    int end_ = 0;
};

}  // namespace glintdeck
