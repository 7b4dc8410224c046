// Top line. The horizontal position arrives as a coarse count l (4 l is the position in
// the units of the lowest time range) and a fine count f in tenths of those units, each
// with its own sign; the readout scales l into the range that keeps four digits.
#include "text/menu/top_line.h"

#include "text/glyphs.h"
#include "text/menu/position_marker.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

constexpr uint16_t kRow = 3;
constexpr uint16_t kReadoutColumn = 13;
constexpr uint16_t kTimeColumn = 25;

static_assert(glyph_nano == 59 && glyph_micro == 66 && glyph_milli == 58 && glyph_second == 64 &&
              glyph_minus == 72 && glyph_plus == 45);
static_assert(text_top_time_unit[0] == glyph_second);

bool fine_adds(const StateRecord& s) {
    return s.hpos_positive == s.hpos_fine_positive;
}

// a ± b in 16 bits, as the instrument forms it.
uint16_t plus_minus(const StateRecord& s, uint32_t a, uint32_t b) {
    return static_cast<uint16_t>(fine_adds(s) ? a + b : a - b);
}

enum class Digits : uint8_t { n3_1, n1_3, n2_2 };

// The readout of one decade band of l: the divisor for l, and the range prefix.
struct HposBand {
    uint32_t upper;  // the band is l < upper
    Digits digits;
    uint32_t divisor;
    uint8_t prefix;  // 0: none
};

constexpr HposBand kBands[] = {
    {250, Digits::n3_1, 0, glyph_nano},       // 40 l ± f
    {2500, Digits::n1_3, 0, glyph_micro},     // 4 l ± f / 10
    {25000, Digits::n2_2, 0, glyph_micro},    // (2 l mod 65536) / 5
    {250000, Digits::n3_1, 25, glyph_micro},  // l / 25 from here on
    {2500000, Digits::n1_3, 250, glyph_milli},
    {25000000, Digits::n2_2, 2500, glyph_milli},
    {250000000, Digits::n3_1, 25000, glyph_milli},
    {0xFFFFFFFF, Digits::n1_3, 250000, 0},  // and l = 2^32 - 1 itself
};

uint16_t band_value(const StateRecord& s, int band) {
    const uint32_t l = s.hpos_coarse;
    switch (band) {
        case 0:
            return plus_minus(s, 40 * l, s.hpos_fine);
        case 1:
            return plus_minus(s, 4 * l, s.hpos_fine / 10u);
        case 2:
            return static_cast<uint16_t>((2 * l) % 65536u / 5u);
        default:
            return static_cast<uint16_t>(l / kBands[band].divisor);
    }
}

int band_of(uint32_t l) {
    int band = 0;
    while (band < 7 && l >= kBands[band].upper) ++band;
    return band;
}

void draw_prefix_and_unit(FrameBuffer& fb, uint8_t prefix, uint16_t col) {
    if (prefix != 0) draw_glyph(fb, prefix, kRow, col++);
    draw_glyph(fb, glyph_second, kRow, col);
}

// Number drawers of the time per division.
enum : uint8_t { k1_2, k2_1, k3_0, kTop1_3, kTop2_2 };
struct TimeCell {
    uint8_t drawer;
    uint16_t value;
    uint8_t prefix;
};

// By timebase 0..30. Indexes 5 and 6 read 200 and 400 ns, as the instrument shows them.
constexpr TimeCell kTimePerDiv[31] = {
    {k1_2, 500, glyph_nano},  {k2_1, 100, glyph_nano},  {k2_1, 250, glyph_nano},
    {k2_1, 500, glyph_nano},  {k3_0, 100, glyph_nano},  {k3_0, 200, glyph_nano},
    {k3_0, 400, glyph_nano},  {k1_2, 100, glyph_micro}, {k1_2, 200, glyph_micro},
    {k1_2, 500, glyph_micro}, {k2_1, 100, glyph_micro}, {k2_1, 250, glyph_micro},
    {k2_1, 500, glyph_micro}, {k3_0, 100, glyph_micro}, {k3_0, 250, glyph_micro},
    {k3_0, 500, glyph_micro}, {k1_2, 100, glyph_milli}, {k1_2, 250, glyph_milli},
    {k1_2, 500, glyph_milli}, {k2_1, 100, glyph_milli}, {k2_1, 250, glyph_milli},
    {k2_1, 500, glyph_milli}, {k3_0, 100, glyph_milli}, {k3_0, 250, glyph_milli},
    {k3_0, 500, glyph_milli}, {kTop1_3, 1000, 0},       {kTop1_3, 2500, 0},
    {kTop1_3, 5000, 0},       {kTop2_2, 1000, 0},       {kTop2_2, 2500, 0},
    {kTop2_2, 5000, 0},
};

// Per timebase 0..21: the largest l the marker is computed for, and how p follows from
// l (timebases 0..4 multiply l and add the fine count, the others divide l).
struct MarkerScale {
    uint32_t largest_l;
    uint32_t multiplier;  // 0: p = l / divisor
    uint32_t divisor;     // of l, or of f when multiplying
};

constexpr MarkerScale kMarkerScales[22] = {
    {6, 20, 2},
    {12, 10, 4},
    {31, 4, 10},
    {62, 2, 20},
    {125, 1, 40},
    {250, 0, 2},
    {500, 0, 4},
    {1250, 0, 10},
    {2500, 0, 20},
    {6250, 0, 50},
    {12500, 0, 100},
    {31250, 0, 250},
    {62500, 0, 500},
    {125000, 0, 1000},
    {312500, 0, 2500},
    {625000, 0, 5000},
    {1250000, 0, 10000},
    {3125000, 0, 25000},
    {6250000, 0, 50000},
    {12500000, 0, 100000},
    {31250000, 0, 250000},
    {62500000, 0, 500000},
};

constexpr int kWindowCentre = 138;
constexpr uint8_t kHalfWindow = 125;  // pixels either side of the centre

MarkerPlacement off_window(const StateRecord& s) {
    return s.hpos_positive != 0 ? MarkerPlacement{1, kMarkerLeftEdge}
                                : MarkerPlacement{31, kMarkerRightEdge};
}

}  // namespace

void draw_hpos_readout(FrameBuffer& fb, const StateRecord& s) {
    const int band = band_of(s.hpos_coarse);
    const HposBand& b = kBands[band];
    const uint16_t v = band_value(s, band);
    switch (b.digits) {
        case Digits::n3_1:
            draw_prefix_and_unit(fb, b.prefix, draw_top_number_3_1(fb, v));
            break;
        case Digits::n2_2:
            draw_prefix_and_unit(fb, b.prefix, draw_top_number_2_2(fb, kReadoutColumn, v));
            break;
        case Digits::n1_3:
            draw_top_number_1_3(fb, kReadoutColumn, v);
            draw_prefix_and_unit(fb, b.prefix, 17);
            break;
    }
}

void draw_time_per_division(FrameBuffer& fb, uint8_t timebase) {
    if (timebase > 30) return;
    const TimeCell& t = kTimePerDiv[timebase];
    switch (t.drawer) {
        case k1_2:
            draw_number_1_2(fb, kTimeColumn, kRow, t.value);
            break;
        case k2_1:
            draw_number_2_1(fb, kTimeColumn, kRow, t.value);
            break;
        case k3_0:
            draw_number_3_0(fb, kTimeColumn, kRow, t.value);
            break;
        case kTop1_3:
            draw_top_number_1_3(fb, kTimeColumn, t.value);
            break;
        default:
            draw_top_number_2_2(fb, kTimeColumn, t.value);
            break;
    }
    if (t.prefix != 0) draw_glyph(fb, t.prefix, kRow, 28);
}

MarkerPlacement marker_placement(const StateRecord& s) {
    if (s.timebase > 21) return off_window(s);
    const MarkerScale& m = kMarkerScales[s.timebase];
    const uint32_t l = s.hpos_coarse;
    if (l > m.largest_l) return off_window(s);
    // p is kept in one byte: the sum or difference of the multiplying timebases wraps.
    const auto p = static_cast<uint8_t>(
        m.multiplier != 0 ? plus_minus(s, m.multiplier * l, s.hpos_fine / m.divisor)
                          : l / m.divisor);
    if (p > kHalfWindow) return off_window(s);
    const int x = s.hpos_positive != 0 ? kWindowCentre - p : kWindowCentre + p;
    return {static_cast<uint8_t>((x - 4) / 8), static_cast<uint8_t>((x - 4) % 8)};
}

MarkerPlacement draw_top_line(FrameBuffer& fb, const StateRecord& s) {
    draw_prop_text(fb, 1, static_cast<uint8_t>(kRow), text_top_title.data(), 0);
    for (int i = 0; i < 2; ++i) {
        const auto col = static_cast<uint16_t>(10 + i);
        if (s.top_indicator == 0)
            draw_glyph(fb, text_top_indicator[i], kRow, col);
        else
            draw_glyph_inverse(fb, text_top_indicator[i], kRow - 1, col);
    }
    for (int i = 0; i < 5; ++i) draw_glyph(fb, text_top_time_label[i], kRow, 20 + i);
    for (int i = 0; i < 4; ++i) draw_glyph(fb, text_top_time_unit[i], kRow, 29 + i);
    draw_glyph(fb, s.hpos_positive == 0 ? glyph_minus : glyph_plus, kRow, 12);
    draw_hpos_readout(fb, s);
    draw_time_per_division(fb, s.timebase);
    return marker_placement(s);
}

}  // namespace glintdeck
