#pragma once
// Constants of the wire protocol and of the link state machine. The result codes of the
// exchange steps are the numbers of the states they lead to, so each step's result is
// simply stored as the machine's next state.

#include <cstdint>

namespace glintdeck {

// Link states, and the result codes that select them.
inline constexpr int kStateGreet = 0;             // send the greeting command
inline constexpr int kStatePoll = 1;              // send the poll command
inline constexpr int kStateSent = 2;              // packet written: wait, then read
inline constexpr int kStateResponseTimedOut = 3;  // first read ran into its time-out
inline constexpr int kStateStaleResponse = 4;     // valid frame, old sequence
inline constexpr int kStateBadResponse = 5;       // frame rejected
inline constexpr int kStateResponseReceived = 6;  // valid frame in the receive buffer
inline constexpr int kStateSendTimedOut = 7;      // write ran into its time-out
inline constexpr int kStateNotAnswering = 8;      // fast failure: no device

// Request packet.
inline constexpr int kRequestSize = 128;
inline constexpr uint8_t kGreetCommand = 0xE1;
inline constexpr uint8_t kPollCommand = 0xD2;
inline constexpr uint8_t kKeyCommandXor = 0x88;  // marks a packet whose key code is to act

// Both directions.
inline constexpr uint16_t kFrameMarker = 0x010A;
inline constexpr uint32_t kFrameMagic = 0x55AA5AA5;

// Response frame: kind, block, 16-bit length, marker, sequence, then the payload.
inline constexpr int kFrameHeaderSize = 8;
inline constexpr int kFramePiece = 128;  // frames are read in 128-byte pieces
inline constexpr int kRxLimit = 8192;    // most the link accepts after the first piece
inline constexpr uint8_t kKindSynchronising = 'K';
inline constexpr uint8_t kKindData = '<';

// Timing (milliseconds).
inline constexpr int kPipeTimeoutMs = 1000;
inline constexpr uint32_t kSlowCallMs = 666;  // a failed call this long ran into its time-out
inline constexpr uint32_t kSleepBeforeReadMs = 80;
inline constexpr uint32_t kSleepAfterResponseMs = 30;
inline constexpr uint32_t kSleepOfflineMs = 300;

// Bytes of the rest read that follows the first piece of a frame with payload length
// `len`: none when the frame fits the first piece, else up to 8 + len rounded up to 128.
constexpr int frame_rest_length(int len) {
    if (kFrameHeaderSize + len + 4 <= kFramePiece) return 0;
    return ((len + kFramePiece + kFrameHeaderSize - 1) / kFramePiece) * kFramePiece - kFramePiece;
}

// Offset of the frame's closing magic word: 8 + len rounded up to a multiple of 4.
constexpr int frame_magic_offset(int len) {
    return (kFrameHeaderSize + len + 3) & ~3;
}

// Whether the magic word lies wholly inside the bytes read for the frame. It does not
// when 8 + len leaves 0, 125, 126 or 127 on division by 128; such a frame cannot be
// checked and is rejected rather than judged on bytes left over from an earlier frame.
constexpr bool frame_magic_is_read(int len) {
    return frame_magic_offset(len) + 4 <= kFramePiece + frame_rest_length(len);
}

}  // namespace glintdeck
