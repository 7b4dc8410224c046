/*
 * Reads one response frame in up to two reads and turns the outcome into the next link state. The
 * first 128 bytes give the length, which sets the size of the second read; magic word and sequence
 * are checked after that. size_limit goes in as the largest frame accepted and comes out as the
 * payload length, or 0 on failure.
 */
#include <algorithm>

#include "link/link_protocol.h"
#include "link/usb_link.h"
#include "link/wire_bytes.h"

namespace glintdeck {

static_assert(UsbLink::kRxBufferSize == kFramePiece + kRxLimit);
// The largest frame the limit admits still fits the buffer with its magic word.
static_assert(kFramePiece + frame_rest_length(kRxLimit - 12) <= UsbLink::kRxBufferSize);

int UsbLink::timed_read(uint8_t* buffer, int length) {
    const uint32_t start = clock_.tick_ms();
    const int got = pipes_.pipe_read(kReadPipe, buffer, length, kPipeTimeoutMs);
    const uint32_t took = elapsed_since(start);
    if (got == length) return length;
    return took < kSlowCallMs ? -1 : 0;
}

int UsbLink::receive_response(int& size_limit) {
    // The buffer holds at most kRxLimit bytes after the first piece, whatever the caller asks.
    const int limit = std::clamp(size_limit, 0, kRxLimit);
    size_limit = 0;

    const uint32_t start = clock_.tick_ms();
    const int got = pipes_.pipe_read(kReadPipe, rx_buffer_, kFramePiece, kPipeTimeoutMs);
    const uint32_t took = elapsed_since(start);
    if (got != kFramePiece) return took < kSlowCallMs ? kStateNotAnswering : kStateResponseTimedOut;

    const int len = read_le16(rx_buffer_ + 2);
    // The 12 is the header plus the magic word, so the full limit of 8192 admits payloads up to
    // 8180 bytes.
    if (read_le16(rx_buffer_ + 4) != kFrameMarker || 12 + len > limit) {
        if (limit > 0) timed_read(rx_buffer_ + kFramePiece, limit);  // drain; result ignored
        return kStateBadResponse;
    }

    const int rest = frame_rest_length(len);
    if (rest > 0) {
        const int read = timed_read(rx_buffer_ + kFramePiece, rest);
        if (read < 0) return kStateNotAnswering;
        if (read != rest) return kStateBadResponse;
    }

    // With a length of 120 the magic word would start at byte 128, just past the 128 bytes read.
    if (!frame_magic_is_read(len)) return kStateBadResponse;
    if (read_le32(rx_buffer_ + frame_magic_offset(len)) != kFrameMagic) return kStateBadResponse;
    if (read_le16(rx_buffer_ + 6) != last_sent_sequence_) return kStateStaleResponse;

    size_limit = len;
    return kStateResponseReceived;
}

}  // namespace glintdeck
