/*
 * Calls the drawing primitives with extreme codes, positions and values, then checks that the
 * bytes around their buffers are unchanged. The frame buffer test keeps its guards in a struct,
 * the column buffer test at both ends of one array. What is drawn inside the buffers is not
 * examined here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "text/glyphs.h"

namespace glintdeck {
namespace {

// A frame buffer between two guard areas: every primitive, given any code, row and column
// its argument types allow, writes inside the 9600 bytes and reads inside its font (the
// sanitizer build checks the reads).
struct Guarded {
    // Members lie in declaration order, so a write slightly before or after the frame buffer lands
    // in a guard. At 40 bytes a row, each guard spans more than six rows.
    uint8_t before[256];
    FrameBuffer fb;
    uint8_t after[256];

    Guarded() {
        std::memset(before, 0xC3, sizeof before);
        std::memset(after, 0xC3, sizeof after);
    }
    bool guards_intact() const {
        for (size_t i = 0; i < sizeof before; ++i)
            if (before[i] != 0xC3 || after[i] != 0xC3) return false;
        return true;
    }
};

// The values sit around the edges of the 240 stored rows. From 223 a 17-row glyph just fits, from
// 229 an 11-row one does, and from 230 it must be clipped. 256 and 65535 test narrowing and
// wrap-around.
constexpr uint16_t kRows[] = {0, 223, 229, 230, 233, 234, 239, 240, 255, 256, 65535};
// Six columns from 34 and two from 38 end exactly at column 39, the last one, while 40 is the
// first outside.
constexpr uint16_t kCols[] = {0, 34, 38, 39, 40, 41, 255, 256, 65535};
// Each step from 999 to 1000 or from 9999 to 10000 overflows the leading cell of a three- or
// four-digit format.
constexpr uint16_t kValues[] = {0, 9, 999, 1000, 9999, 10000, 65535};

TEST(GlyphBounds, FrameBufferPrimitivesStayInsideAtEveryExtreme) {
    auto g = std::make_unique<Guarded>();
    for (int code = 0; code < 256; ++code) {
        for (uint16_t row : kRows) {
            for (uint16_t col : kCols) {
                const auto c = static_cast<uint8_t>(code);
                draw_glyph(g->fb, c, row, col);
                draw_glyph_inverse(g->fb, c, row, col);
                draw_big_glyph(g->fb, c, row, col);
                draw_big_glyph_inverse(g->fb, c, row, col);
                const uint8_t codes[10] = {c, c, c, c, c, c, c, c, c, c};
                // Column comes before row here, and both are narrowed to a byte, so 256 becomes 0
                // and 65535 becomes 255. The last argument takes all 256 values, not just 0x00 and
                // 0xFF.
                draw_prop_text(g->fb, static_cast<uint8_t>(col), static_cast<uint8_t>(row), codes,
                               static_cast<uint8_t>(code));
            }
        }
    }
    for (uint16_t value : kValues) {
        for (uint16_t row : kRows) {
            for (uint16_t col : kCols) {
                draw_number_3_0(g->fb, col, row, value);
                draw_number_2_1(g->fb, col, row, value);
                draw_number_1_2(g->fb, col, row, value);
            }
        }
        for (uint16_t col : kCols) {
            draw_top_number_1_3(g->fb, col, value);
            draw_top_number_2_2(g->fb, col, value);
        }
        draw_top_number_3_1(g->fb, value);
        draw_item_number(g->fb, value);
    }
    // The guards are checked once after all calls, so a failure does not tell which call wrote
    // outside.
    EXPECT_TRUE(g->guards_intact());
}

TEST(GlyphBounds, ColumnBufferPrimitivesStayInsideTheirRows) {
    constexpr int kBufferRows = 217;
    // Rows are 7 bytes wide, so the 16 guard bytes at each end cover a little over two rows.
    uint8_t area[16 + kBufferRows * 7 + 16];
    std::memset(area, 0xC3, sizeof area);
    uint8_t* buf = area + 16;
    for (int v = 0; v < 256; ++v) {
        for (uint16_t row : kRows) {
            for (uint16_t col : kCols) {
                const auto b = static_cast<uint8_t>(v);
                put_glyph(buf, kBufferRows, row, col, b);
                put_lead_digit(buf, kBufferRows, row, static_cast<uint8_t>(col), b);
                put_point_digit(buf, kBufferRows, row, static_cast<uint8_t>(col), b);
            }
        }
    }
    // Row 0 and column 34 are valid, so only the null buffer or the row count of 0 or -5 can stop
    // these three calls from writing.
    put_glyph(nullptr, 10, 0, 34, 1);
    put_glyph(buf, 0, 0, 34, 1);
    put_glyph(buf, -5, 0, 34, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(area[i], 0xC3);
        EXPECT_EQ(area[16 + kBufferRows * 7 + i], 0xC3);
    }
}

}  // namespace
}  // namespace glintdeck
