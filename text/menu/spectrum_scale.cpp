// The shown value is the frequency per division: the zoom-1 value halved at zoom 2 and
// divided by five at any other zoom, in the number format that keeps three digits.
#include "text/menu/spectrum_scale.h"

#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

constexpr uint16_t kRow = 205;
constexpr uint16_t kNumberColumn = 4;
constexpr uint16_t kPrefixColumn = 7;

constexpr NumberFormat k1_2 = NumberFormat::n1_2, k2_1 = NumberFormat::n2_1,
                       k3_0 = NumberFormat::n3_0;

struct Cell {
    NumberFormat format;
    uint16_t value;
    uint8_t prefix;  // 0: none
};

constexpr uint8_t M = glyph_mega, K = glyph_kilo, none = 0;
static_assert(glyph_mega == 23 && glyph_kilo == 21);

// By fft_timebase 0..21 (21 and above share the last row); columns zoom 1, zoom 2, other.
constexpr Cell kScale[22][3] = {
    {{k3_0, 250, M}, {k3_0, 125, M}, {k2_1, 500, M}},
    {{k3_0, 125, M}, {k2_1, 625, M}, {k2_1, 250, M}},
    {{k2_1, 500, M}, {k2_1, 250, M}, {k2_1, 100, M}},
    {{k2_1, 250, M}, {k2_1, 125, M}, {k1_2, 500, M}},
    {{k2_1, 125, M}, {k1_2, 625, M}, {k1_2, 250, M}},
    {{k1_2, 500, M}, {k1_2, 250, M}, {k1_2, 100, M}},
    {{k1_2, 250, M}, {k1_2, 125, M}, {k3_0, 500, K}},  // 1.25 MHz: half of 2.50
    {{k1_2, 125, M}, {k3_0, 625, K}, {k3_0, 250, K}},
    {{k3_0, 500, K}, {k3_0, 250, K}, {k3_0, 100, K}},
    {{k3_0, 250, K}, {k3_0, 125, K}, {k2_1, 500, K}},
    {{k3_0, 125, K}, {k2_1, 625, K}, {k2_1, 250, K}},
    {{k2_1, 500, K}, {k2_1, 250, K}, {k2_1, 100, K}},
    {{k2_1, 250, K}, {k2_1, 125, K}, {k1_2, 500, K}},
    {{k2_1, 125, K}, {k1_2, 625, K}, {k1_2, 250, K}},
    {{k1_2, 500, K}, {k1_2, 250, K}, {k1_2, 100, K}},
    {{k1_2, 250, K}, {k1_2, 125, K}, {k3_0, 500, none}},
    {{k1_2, 125, K}, {k3_0, 625, none}, {k3_0, 250, none}},
    {{k3_0, 500, none}, {k3_0, 250, none}, {k3_0, 100, none}},
    {{k3_0, 250, none}, {k3_0, 125, none}, {k2_1, 500, none}},
    {{k3_0, 125, none}, {k2_1, 625, none}, {k2_1, 250, none}},
    {{k2_1, 500, none}, {k2_1, 250, none}, {k2_1, 100, none}},
    {{k2_1, 250, none}, {k2_1, 125, none}, {k1_2, 500, none}},
};

}  // namespace

void draw_spectrum_scale(FrameBuffer& fb, const StateRecord& state) {
    const int row = state.fft_timebase < 21 ? state.fft_timebase : 21;
    const int zoom = state.fft_zoom == 1 ? 0 : state.fft_zoom == 2 ? 1 : 2;
    const Cell& c = kScale[row][zoom];
    draw_number(fb, c.format, kNumberColumn, kRow, c.value);
    uint16_t col = kPrefixColumn;
    if (c.prefix != none) draw_glyph(fb, c.prefix, kRow, col++);
    for (uint8_t code : text_spectrum_scale_unit) draw_glyph(fb, code, kRow, col++);
}

}  // namespace glintdeck
