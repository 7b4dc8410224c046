#pragma once
// The scratch table every trace drawer paints one frame-buffer byte column into: 256
// entries indexed by sample value, bit k standing for the k-th record column of the group
// (bit 0 is the rightmost pixel of the byte, because records run leftwards on screen).
// Drawing by value first and moving whole bytes afterwards keeps every drawer at one byte
// store per row per byte column.

#include <cstdint>
#include <cstring>

#include "display/frame_buffer.h"

namespace glintdeck {

// Sample values that land inside the grid: rows 19..217.
inline constexpr int kFirstVisibleValue = 28;
inline constexpr int kLastVisibleValue = 226;
// A value v is drawn on row v - 9.
inline constexpr int kValueToRow = 9;
// Record column i is drawn at x = 263 - i; group g of 8 columns fills byte column 32 - g.
inline constexpr int kFirstColumnX = 263;
inline constexpr int kFirstByteColumn = 32;

struct ColumnTable {
    uint8_t bits[256];

    void clear() { std::memset(bits, 0, sizeof bits); }

    // Sets values lo..hi (inclusive; both 0..255) for column bit `k`.
    void set_run(int lo, int hi, int k) {
        const uint8_t bit = static_cast<uint8_t>(1u << k);
        for (int v = lo; v <= hi; ++v) bits[v] |= bit;
    }
    void set_value(int v, int k) { bits[v] |= static_cast<uint8_t>(1u << k); }

    // ORs the visible entries into byte column `byte_column` (rows 19..217).
    void or_into(FrameBuffer& fb, int byte_column) const {
        for (int v = kFirstVisibleValue; v <= kLastVisibleValue; ++v)
            fb.byte_at(v - kValueToRow, byte_column) |= bits[v];
    }
    // Stores the visible entries into byte column `byte_column` (rows 19..217).
    void store_into(FrameBuffer& fb, int byte_column) const {
        for (int v = kFirstVisibleValue; v <= kLastVisibleValue; ++v)
            fb.byte_at(v - kValueToRow, byte_column) = bits[v];
    }
};

}  // namespace glintdeck
