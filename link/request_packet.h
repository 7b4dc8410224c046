#pragma once
// The 128-byte request packet the link writes on every exchange.

#include <cstdint>

#include "link/link_protocol.h"

namespace glintdeck {

// Writes the whole packet: command, key code, two reserved bytes, marker, sequence and
// magic, then zero padding up to 128 bytes.
void fill_request_packet(uint8_t (&packet)[kRequestSize], uint8_t command, uint8_t key_code,
                         uint16_t sequence);

}  // namespace glintdeck
