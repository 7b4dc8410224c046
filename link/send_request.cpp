#include "link/link_protocol.h"
#include "link/request_packet.h"
#include "link/usb_link.h"

namespace glintdeck {

int UsbLink::send_request(uint8_t command) {
    // One waiting key per packet, oldest first. A key that is to go again (its write timed
    // out) goes before the next one is taken.
    if (!key_pending_ && keys_.take(key_code_)) key_pending_ = 1;
    if (key_pending_) command ^= kKeyCommandXor;
    const uint8_t key_code = key_code_;

    ++sequence_;  // advances whether or not the write succeeds; wraps to 0 after 65535
    fill_request_packet(packet_, command, key_code, sequence_);

    const uint32_t start = clock_.tick_ms();
    const int written = pipes_.pipe_write(kWritePipe, packet_, kRequestSize, kPipeTimeoutMs);
    const uint32_t took = elapsed_since(start);

    if (written == kRequestSize) {
        if (key_pending_) counters_.keys_sent.fetch_add(1, std::memory_order_relaxed);
        key_pending_ = 0;
        last_sent_sequence_ = sequence_;
        return kStateSent;
    }
    if (took >= kSlowCallMs) {
        // The instrument may be busy rather than gone: send the key again with the next
        // packet, whether or not one was pending.
        key_pending_ = 1;
        return kStateSendTimedOut;
    }
    key_pending_ = 0;  // no device: a pending key is dropped
    return kStateNotAnswering;
}

uint32_t UsbLink::elapsed_since(uint32_t start_ms) {
    return clock_.tick_ms() - start_ms;  // unsigned: correct across the tick's wrap
}

}  // namespace glintdeck
