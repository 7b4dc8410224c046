#include "measure/readout_format.h"

#include "measure/number_layouts.h"
#include "measure/readout_slots.h"
#include "measure/timebase_constants.h"
#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {

namespace {

// Four digits is all a readout has room for.
constexpr uint32_t kLargestShown = 9999;
constexpr uint8_t kLastProbeIndex = 3;  // x1, x10, x100, x1000

struct ChannelVolts {
    uint8_t range;
    uint16_t value;
    uint8_t alt;
    uint8_t probe;
};

ChannelVolts channel_volts(const StateRecord& state, int channel) {
    if (channel == 1) {
        return {state.ch1_vdiv_range, state.ch1_vdiv_value, state.ch1_vdiv_alt, state.ch1_menu[3]};
    }
    return {state.ch2_vdiv_range, state.ch2_vdiv_value, state.ch2_vdiv_alt, state.ch2_menu[3]};
}

// Number layout and unit cells of a voltage shown as X * 10^e millivolts, e = -2..4.
struct VoltageStyle {
    NumberLayout layout;
    uint8_t unit_count;
    uint8_t units[2];
};

constexpr int kLowestExponent = -2;
constexpr VoltageStyle voltage_styles[] = {
    {NumberLayout::two_two, 2, {glyph_milli, glyph_volt}},        // -2: 10 uV steps
    {NumberLayout::three_one, 2, {glyph_milli, glyph_volt}},      // -1
    {NumberLayout::one_three, 1, {glyph_volt, 0}},                // 0
    {NumberLayout::two_two, 1, {glyph_volt, 0}},                  // 1
    {NumberLayout::three_one, 1, {glyph_volt, 0}},                // 2
    {NumberLayout::one_three, 2, {glyph_kilo_volt, glyph_volt}},  // 3
    {NumberLayout::two_two, 2, {glyph_kilo_volt, glyph_volt}},    // 4
};

int range_exponent(uint8_t range) {
    if (range <= 2) return -2;
    if (range <= 5) return -1;
    if (range <= 8) return 0;
    return 1;
}

bool tenth_divisor(const ChannelVolts& volts) {
    return volts.alt != 0 && (volts.range == 3 || volts.range == 6 || volts.range == 9);
}

// Unit cells from `col`, then blanks up to column 39.
void finish_text(uint8_t* buf, uint16_t row, int col, const uint8_t* units, int unit_count) {
    for (int i = 0; i < unit_count; ++i, ++col) {
        put_glyph(buf, kReadoutRows, row, static_cast<uint16_t>(col), units[i]);
    }
    for (; col <= kLastReadoutColumn; ++col) {
        put_glyph(buf, kReadoutRows, row, static_cast<uint16_t>(col), glyph_blank);
    }
}

void no_value_at(uint8_t* buf, uint16_t row) {
    const uint8_t marks[3] = {glyph_no_value, glyph_no_value, glyph_no_value};
    finish_text(buf, row, kValueColumn, marks, 3);
}

// A value `v` in `layout`, then the unit cells and blanks, in every slot of the mask.
void write_reading(uint8_t* buf, uint8_t mask, NumberLayout layout, uint16_t v,
                   const uint8_t* units, int unit_count) {
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        if (!slot_in_mask(mask, slot)) continue;
        const uint16_t row = slot_row(slot);
        finish_text(buf, row, put_number(layout, buf, row, v), units, unit_count);
    }
}

void write_no_value(uint8_t* buf, uint8_t mask) {
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        if (slot_in_mask(mask, slot)) no_value_at(buf, slot_row(slot));
    }
}

}  // namespace

void format_voltage_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                            uint8_t level, uint8_t sign, uint8_t mask) {
    uint8_t* buf = channel_readouts(readouts, channel);
    const ChannelVolts volts = channel_volts(state, channel);
    if (buf == nullptr || volts.range < 1 || volts.range > 11 || volts.probe > kLastProbeIndex) {
        return;
    }
    const uint32_t divisor = tenth_divisor(volts) ? 250 : 25;
    const uint32_t x = uint32_t{level} * volts.value / divisor;
    const VoltageStyle& style =
        voltage_styles[range_exponent(volts.range) + volts.probe - kLowestExponent];
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        if (!slot_in_mask(mask, slot)) continue;
        const uint16_t row = slot_row(slot);
        // A volts/div value no instrument range has can push X past four digits: the
        // reading is then unknown, not clipped to a wrong number, and carries no sign.
        if (x > kLargestShown) {
            put_glyph(buf, kReadoutRows, row, kSignColumn, glyph_blank);
            no_value_at(buf, row);
            continue;
        }
        const int col = put_signed(style.layout, buf, row, static_cast<uint16_t>(x), sign);
        finish_text(buf, row, col, style.units, style.unit_count);
    }
}

void format_frequency_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                              uint16_t cycles, uint16_t span, uint8_t mask) {
    uint8_t* buf = channel_readouts(readouts, channel);
    if (buf == nullptr || is_roll_timebase(state.timebase)) return;
    if (span == 0) return write_no_value(buf, mask);
    const TimebaseReadout& tb = timebase_readouts[state.timebase];
    // 64 bits: the product of any two 16-bit sums and K never wraps.
    const uint64_t v = uint64_t{cycles} * tb.frequency_factor / span;
    if (v <= kLargestShown) {
        return write_reading(buf, mask, tb.frequency_layout, static_cast<uint16_t>(v),
                             tb.frequency_unit.data(), 2);
    }
    const uint64_t w = v / 10;
    // Fewer than about five samples a cycle at the fastest timebases: beyond four digits
    // even in the larger unit.
    if (w > kLargestShown) return write_no_value(buf, mask);
    write_reading(buf, mask, tb.large_frequency_layout, static_cast<uint16_t>(w),
                  tb.large_frequency_unit.data(), 2);
}

void format_time_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                         uint16_t numerator, uint16_t denominator, uint8_t mask) {
    uint8_t* buf = channel_readouts(readouts, channel);
    if (buf == nullptr || is_roll_timebase(state.timebase)) return;
    if (denominator == 0) return write_no_value(buf, mask);
    const TimebaseReadout& tb = timebase_readouts[state.timebase];
    const uint64_t v = uint64_t{numerator} * tb.time_factor / denominator;
    if (v > kLargestShown) return write_no_value(buf, mask);
    const uint8_t units[2] = {tb.time_prefix, glyph_second};
    write_reading(buf, mask, tb.time_layout, static_cast<uint16_t>(v), units, 2);
}

void put_no_value(ReadoutBuffers& readouts, int channel, uint8_t mask) {
    uint8_t* buf = channel_readouts(readouts, channel);
    if (buf != nullptr) write_no_value(buf, mask);
}

}  // namespace glintdeck
