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

}  // namespace glintdeck
