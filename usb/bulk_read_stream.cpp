/*
 * Each transfer lands in a staging buffer in whole packets and is then copied out up to the length
 * still wanted. What is left over stays between begin_ and end_ for the next read, which takes it
 * before asking the source. With 512-byte packets, a read of 100 bytes so leaves 412 of a full
 * packet behind.
 */
#include "usb/bulk_read_stream.h"

#include <algorithm>
#include <cstring>

namespace glintdeck {
namespace {

// The longest transfer of whole packets that fits the buffer and covers `wanted` bytes
// where it can.
int packet_rounded_length(int wanted, int packet_size) {
    // With 512-byte packets, 700 wanted bytes become 2 packets (1024 bytes); 10000 are held to 17
    // packets (8704 bytes), and the loop in read asks for the rest.
    const int whole_packets = (wanted + packet_size - 1) / packet_size;
    const int most_packets = BulkReadStream::kCapacity / packet_size;
    return std::min(whole_packets, most_packets) * packet_size;
}

}  // namespace

BulkReadStream::BulkReadStream() : staging_(new uint8_t[kCapacity]) {}

BulkReadStream::Result BulkReadStream::read(BulkInSource& source, Clock& clock, int packet_size,
                                            uint8_t* buffer, int length, int timeout_ms) {
    Result result;
    if (!buffer || length <= 0) return result;
    // At most kCapacity, so that one packet fits the buffer and no transfer asks for 0 bytes.
    packet_size = std::clamp(packet_size, 1, kCapacity);
    result.count = take_kept(buffer, length);
    const uint32_t start = clock.tick_ms();
    while (result.count < length) {
        const uint32_t elapsed = clock.tick_ms() - start;
        if (timeout_ms <= 0 || elapsed >= static_cast<uint32_t>(timeout_ms)) break;
        const int asked = packet_rounded_length(length - result.count, packet_size);
        const BulkTransferResult transfer =
            source.transfer_in(staging_.get(), asked, timeout_ms - static_cast<int>(elapsed));
        // The loop goes on only when the kept bytes are used up, so the transfer overwrote nothing
        // unread.
        begin_ = 0;
        end_ = std::clamp(transfer.transferred, 0, asked);
        result.count += take_kept(buffer + result.count, length - result.count);
        // Checked after the copy, so bytes that came before the loss still reach the caller.
        if (transfer.device_lost) {
            clear();
            result.device_lost = true;
            break;
        }
        if (!transfer.filled) break;
    }
    return result;
}

int BulkReadStream::take_kept(uint8_t* buffer, int length) {
    const int n = std::min(length, end_ - begin_);
    if (n <= 0) return 0;
    std::memcpy(buffer, staging_.get() + begin_, static_cast<size_t>(n));
    begin_ += n;
    return n;
}

}  // namespace glintdeck
