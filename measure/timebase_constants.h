#pragma once
// Per timebase, the integer constants that turn sample counts into a frequency or a time
// reading, with the number layout and unit each reading uses. Timebases above 21 (the roll
// modes) have no frequency or time readouts.

#include <cstdint>

#include "link/state_record.h"
#include "measure/number_layouts.h"
#include "text/texts.h"

namespace glintdeck {

struct TimebaseReadout {
    // Reciprocal of one sample interval in the frequency base unit of the row.
    uint32_t frequency_factor;
    // One sample interval in the time unit, times the scale of the time layout.
    uint8_t time_factor;
    NumberLayout time_layout;
    uint8_t time_prefix;  // glyph_nano, glyph_micro or glyph_milli
    // Layouts and unit cells of a frequency below 10000 base units, and of one of 10000 or
    // more, which is shown divided by 10.
    NumberLayout frequency_layout;
    Glyphs<2> frequency_unit;
    NumberLayout large_frequency_layout;
    Glyphs<2> large_frequency_unit;
};

namespace timebase_detail {

using L = NumberLayout;
inline constexpr L k13 = L::one_three, k22 = L::two_two, k31 = L::three_one;

// Frequency base unit 10 kHz (timebases 0..4), 1 kHz, 100 Hz, 10 Hz, 1 Hz, 0.1 Hz.
constexpr TimebaseReadout row(uint32_t k, uint8_t kt, L tl, uint8_t prefix, int band) {
    struct Band {
        L low;
        Glyphs<2> low_unit;
        L high;
        Glyphs<2> high_unit;
    };
    constexpr Band bands[6] = {
        {k22, megahertz_cells, k31, megahertz_cells}, {k13, megahertz_cells, k22, megahertz_cells},
        {k31, kilohertz_cells, k13, megahertz_cells}, {k22, kilohertz_cells, k31, kilohertz_cells},
        {k13, kilohertz_cells, k22, kilohertz_cells}, {k31, hertz_cells, k13, kilohertz_cells},
    };
    const Band& b = bands[band];
    return {k, kt, tl, prefix, b.low, b.low_unit, b.high, b.high_unit};
}

}  // namespace timebase_detail

inline constexpr TimebaseReadout timebase_readouts[kLastTriggeredTimebase + 1] = {
    timebase_detail::row(500000, 20, NumberLayout::two_two, glyph_nano, 0),     // 0.2 ns
    timebase_detail::row(250000, 40, NumberLayout::two_two, glyph_nano, 0),     // 0.4 ns
    timebase_detail::row(100000, 10, NumberLayout::three_one, glyph_nano, 0),   // 1 ns
    timebase_detail::row(50000, 20, NumberLayout::three_one, glyph_nano, 0),    // 2 ns
    timebase_detail::row(25000, 40, NumberLayout::three_one, glyph_nano, 0),    // 4 ns
    timebase_detail::row(125000, 8, NumberLayout::one_three, glyph_micro, 1),   // 8 ns
    timebase_detail::row(62500, 16, NumberLayout::one_three, glyph_micro, 1),   // 16 ns
    timebase_detail::row(25000, 40, NumberLayout::one_three, glyph_micro, 1),   // 40 ns
    timebase_detail::row(125000, 8, NumberLayout::two_two, glyph_micro, 2),     // 80 ns
    timebase_detail::row(50000, 20, NumberLayout::two_two, glyph_micro, 2),     // 200 ns
    timebase_detail::row(25000, 40, NumberLayout::two_two, glyph_micro, 2),     // 400 ns
    timebase_detail::row(100000, 10, NumberLayout::three_one, glyph_micro, 3),  // 1 us
    timebase_detail::row(50000, 20, NumberLayout::three_one, glyph_micro, 3),   // 2 us
    timebase_detail::row(25000, 40, NumberLayout::three_one, glyph_micro, 3),   // 4 us
    timebase_detail::row(100000, 10, NumberLayout::one_three, glyph_milli, 4),  // 10 us
    timebase_detail::row(50000, 20, NumberLayout::one_three, glyph_milli, 4),   // 20 us
    timebase_detail::row(25000, 40, NumberLayout::one_three, glyph_milli, 4),   // 40 us
    timebase_detail::row(100000, 10, NumberLayout::two_two, glyph_milli, 5),    // 100 us
    timebase_detail::row(50000, 20, NumberLayout::two_two, glyph_milli, 5),     // 200 us
    timebase_detail::row(25000, 40, NumberLayout::two_two, glyph_milli, 5),     // 400 us
    timebase_detail::row(10000, 10, NumberLayout::three_one, glyph_milli, 5),   // 1 ms
    timebase_detail::row(5000, 20, NumberLayout::three_one, glyph_milli, 5),    // 2 ms
};

}  // namespace glintdeck
