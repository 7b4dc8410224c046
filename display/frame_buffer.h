#pragma once
// The one-bit drawing surface of the instrument's 320 x 234 screen. 40 bytes a row, bit 7
// of a byte is its leftmost pixel. Storage has room for 240 rows: glyphs placed near the
// bottom reach rows 234 and 235, which are never shown or copied.

#include <cassert>
#include <cstdint>
#include <cstring>

namespace glintdeck {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 234;
inline constexpr int kRowBytes = 40;
inline constexpr int kFrameBufferBytes = 9600;                     // 240 rows
inline constexpr int kShownBytes = kScreenHeight * kRowBytes;      // 9360
inline constexpr int kStoredRows = kFrameBufferBytes / kRowBytes;  // 240

struct FrameBuffer {
    uint8_t bytes[kFrameBufferBytes] = {};

    static constexpr int offset(int x, int y) { return y * kRowBytes + x / 8; }
    static constexpr uint8_t mask(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

    // Whether (x, y) lies in the storage. A pixel outside it would land in another row or
    // past the buffer; debug builds (the sanitizer suites) stop on one, release builds do
    // not pay for the check.
    static constexpr bool in_storage(int x, int y) {
        return x >= 0 && x < kScreenWidth && y >= 0 && y < kStoredRows;
    }

    bool pixel(int x, int y) const {
        assert(in_storage(x, y));
        return (bytes[offset(x, y)] & mask(x)) != 0;
    }
    void set_pixel(int x, int y) {
        assert(in_storage(x, y));
        bytes[offset(x, y)] |= mask(x);
    }
    void clear_pixel(int x, int y) {
        assert(in_storage(x, y));
        bytes[offset(x, y)] &= static_cast<uint8_t>(~mask(x));
    }
    uint8_t& byte_at(int row, int byte_column) { return bytes[row * kRowBytes + byte_column]; }
    uint8_t byte_at(int row, int byte_column) const { return bytes[row * kRowBytes + byte_column]; }
};

// All 9600 bytes to 0.
inline void clear_frame_buffer(FrameBuffer& fb) {
    std::memset(fb.bytes, 0, sizeof fb.bytes);
}
// Rows 0..233 only, the form drawers use before they draw.
inline void clear_shown_rows(FrameBuffer& fb) {
    std::memset(fb.bytes, 0, kShownBytes);
}

}  // namespace glintdeck
