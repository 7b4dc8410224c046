/*
 * Builds a request whose magic word directly follows the 8-byte header, where a response with an
 * empty payload has it too.
 */
#include "link/request_packet.h"

#include <cstring>

#include "link/wire_bytes.h"

namespace glintdeck {

void fill_request_packet(uint8_t (&packet)[kRequestSize], uint8_t command, uint8_t key_code,
                         uint16_t sequence) {
    // Also zeroes the reserved bytes 2 and 3.
    std::memset(packet, 0, sizeof packet);
    packet[0] = command;
    packet[1] = key_code;
    write_le16(packet + 4, kFrameMarker);
    write_le16(packet + 6, sequence);
    write_le32(packet + 8, kFrameMagic);
}

}  // namespace glintdeck
