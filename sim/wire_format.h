#pragma once
// The instrument's side of the wire: checking a request packet and laying out a response
// frame exactly as the KR-730 does (header, payload at 8, magic after the payload rounded
// up to 4, the whole frame padded to a multiple of 128 bytes).

#include <cstdint>

namespace glintdeck::sim {

inline constexpr int kRequestSize = 128;
inline constexpr uint16_t kFrameMarker = 0x010A;
inline constexpr uint32_t kFrameMagic = 0x55AA5AA5;
inline constexpr int kFrameHeaderSize = 8;
inline constexpr int kFramePiece = 128;

inline constexpr uint8_t kKindKey = 'K';
inline constexpr uint8_t kKindData = '<';

inline constexpr uint8_t kGreeting = 0xE1;
inline constexpr uint8_t kPoll = 0xD2;
inline constexpr uint8_t kKeyFlag = 0x88;  // XORed into the command when a key rides along

inline uint16_t read_le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void write_le16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void write_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// What the instrument makes of one packet written to its command pipe.
struct Request {
    bool valid = false;   // length 128, marker and magic in place
    uint8_t command = 0;  // with the key flag removed
    bool carries_key = false;
    uint8_t key_code = 0;
    uint16_t sequence = 0;
};

Request parse_request(const uint8_t* packet, int length);

// Offset of the magic word and total size of a frame with `payload_length` payload bytes.
int frame_magic_offset(int payload_length);
int frame_total_size(int payload_length);

// Writes a complete frame into `out` (capacity bytes) and returns its total size, or 0 when
// it does not fit. Padding bytes are zero.
int write_frame(uint8_t* out, int capacity, uint8_t kind, uint8_t block, const uint8_t* payload,
                int payload_length, uint16_t sequence);

}  // namespace glintdeck::sim
