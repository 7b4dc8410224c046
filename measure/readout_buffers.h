#pragma once
// The two readout column buffers: frame-buffer byte columns 33..39 of rows 0..218, one
// buffer per channel. Owned by the display-engine thread.

#include <cstdint>

namespace glintdeck {

inline constexpr int kColumnBufferWidth = 7;  // byte columns 33..39
inline constexpr int kFirstBufferColumn = 33;
inline constexpr int kReadoutRows = 219;

struct ReadoutBuffers {
    uint8_t ch1_readouts[kReadoutRows * kColumnBufferWidth] = {};
    uint8_t ch2_readouts[kReadoutRows * kColumnBufferWidth] = {};
};

// The buffer of channel 1 or 2; null for any other channel.
inline uint8_t* channel_readouts(ReadoutBuffers& readouts, int channel) {
    if (channel == 1) return readouts.ch1_readouts;
    if (channel == 2) return readouts.ch2_readouts;
    return nullptr;
}
inline const uint8_t* channel_readouts(const ReadoutBuffers& readouts, int channel) {
    if (channel == 1) return readouts.ch1_readouts;
    if (channel == 2) return readouts.ch2_readouts;
    return nullptr;
}

}  // namespace glintdeck
