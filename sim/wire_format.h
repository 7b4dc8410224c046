#pragma once
// The instrument's side of the wire: checking a request packet and laying out a response
// frame exactly as the KR-730 does (header, payload at 8, magic after the payload rounded
// up to 4, the whole frame padded to a multiple of 128 bytes).

#include <cstdint>

#include "link/link_protocol.h"
#include "link/wire_bytes.h"

namespace glintdeck::sim {

// The protocol's constants and byte order are the link's; the instrument speaks them from
// the other end.
using glintdeck::frame_magic_offset;
using glintdeck::kFrameHeaderSize;
using glintdeck::kFrameMagic;
using glintdeck::kFrameMarker;
using glintdeck::kFramePiece;
using glintdeck::kKindData;
using glintdeck::kRequestSize;
using glintdeck::read_le16;
using glintdeck::read_le32;
using glintdeck::write_le16;
using glintdeck::write_le32;

inline constexpr uint8_t kKindKey = kKindSynchronising;
inline constexpr uint8_t kGreeting = kGreetCommand;
inline constexpr uint8_t kPoll = kPollCommand;
// XORed into the command when a key rides along.
inline constexpr uint8_t kKeyFlag = kKeyCommandXor;

// What the instrument makes of one packet written to its command pipe.
struct Request {
    bool valid = false;   // length 128, marker and magic in place
    uint8_t command = 0;  // with the key flag removed
    bool carries_key = false;
    uint8_t key_code = 0;
    uint16_t sequence = 0;
};

Request parse_request(const uint8_t* packet, int length);

// Total size of a frame with `payload_length` payload bytes: what the link reads for it.
int frame_total_size(int payload_length);

// Writes a complete frame into `out` (capacity bytes) and returns its total size, or 0 when
// it does not fit. Padding bytes are zero.
int write_frame(uint8_t* out, int capacity, uint8_t kind, uint8_t block, const uint8_t* payload,
                int payload_length, uint16_t sequence);

}  // namespace glintdeck::sim
