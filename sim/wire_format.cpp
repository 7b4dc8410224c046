/*
 * Checks the packets written to the simulated instrument and builds the frames it answers with.
 * Both directions are stateless: one turns bytes into a Request, the other fills the caller's
 * buffer.
 */
#include "sim/wire_format.h"

#include <cstring>

namespace glintdeck::sim {

Request parse_request(const uint8_t* packet, int length) {
    Request request;
    // A refused packet returns the default Request, with valid false. The length test must come
    // first, as the reads below reach byte 11.
    if (packet == nullptr || length != kRequestSize) return request;
    if (read_le16(packet + 4) != kFrameMarker || read_le32(packet + 8) != kFrameMagic) {
        return request;
    }
    request.valid = true;
    const uint8_t command = packet[0];
    // A key is recognised only by an exact match with one of the two flagged commands; any other
    // command byte is passed on unchanged and still counts as valid.
    request.carries_key = command == (kGreeting ^ kKeyFlag) || command == (kPoll ^ kKeyFlag);
    request.command = request.carries_key ? static_cast<uint8_t>(command ^ kKeyFlag) : command;
    request.key_code = packet[1];
    request.sequence = read_le16(packet + 6);
    return request;
}

int frame_total_size(int payload_length) {
    return kFramePiece + frame_rest_length(payload_length);
}

int write_frame(uint8_t* out, int capacity, uint8_t kind, uint8_t block, const uint8_t* payload,
                int payload_length, uint16_t sequence) {
    // The length field has 16 bits, so 65535 is the largest payload it can state.
    if (payload_length < 0 || payload_length > 0xFFFF) return 0;
    const int total = frame_total_size(payload_length);
    if (total > capacity) return 0;
    std::memset(out, 0, static_cast<size_t>(total));
    out[0] = kind;
    out[1] = block;
    write_le16(out + 2, static_cast<uint16_t>(payload_length));
    write_le16(out + 4, kFrameMarker);
    write_le16(out + 6, sequence);
    if (payload_length > 0) {
        std::memcpy(out + kFrameHeaderSize, payload, static_cast<size_t>(payload_length));
    }
    // For a few lengths the magic falls beyond what the link reads; such frames cannot be
    // valid on the wire, and no block of this instrument has such a length.
    const int magic_at = frame_magic_offset(payload_length);
    if (magic_at + 4 <= total) write_le32(out + magic_at, kFrameMagic);
    return total;
}

}  // namespace glintdeck::sim
