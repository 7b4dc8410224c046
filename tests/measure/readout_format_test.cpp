// Voltage, frequency and time readouts and the no-value mark, read back as slot text.
#include "measure/readout_format.h"

#include <gtest/gtest.h>

#include "measure/timebase_constants.h"
#include "readout_text.h"
#include "tests/support/param_name.h"
#include "text/glyphs.h"

namespace glintdeck::test {
namespace {

// Runs the readout formatters on a buffer full of sentinel bytes and reads the slots back as
// tokens, so a cell that still shows "~" was not written. Tables of cases cover the values of each
// quantity, and single tests cover masks, channels and settings. Two outcomes must stay apart: a
// setting or channel the formatters do not know leaves the cells untouched, while a value that
// cannot be shown in four digits, or a zero divisor, writes the no-value mark.
class ReadoutFormat : public ::testing::Test {
  protected:
    void SetUp() override { fill_with_sentinel(readouts); }
    std::string ch1_slot(int slot) const { return slot_text(readouts.ch1_readouts, slot); }

    StateRecord state;
    ReadoutBuffers readouts;
};

// ---- voltages ------------------------------------------------------------------------

struct VoltageCase {
    // Known ranges are 1 to 11. The range fixes the unit and the place of the decimal point: the
    // same X of 2000 reads 20.00 mV at range 2, 200.0 mV at 3 and 2.000 V at 6.
    uint8_t range;
    uint16_t vdiv_value;
    uint8_t alt;
    // A power of ten from 0 to 3 that moves the point and, where needed, the unit: X = 2000 at
    // range 11 reads 20.00 V, 200.0 V, 2.000 kV and 20.00 kV.
    uint8_t probe;
    uint8_t level;
    // Glyph for column 33, handed in by the caller because the level carries no sign of its own.
    uint8_t sign;
    const char* text;
};

// The parameter comes from WithParamInterface because ReadoutFormat already derives from Test;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class VoltageReadout : public ReadoutFormat, public ::testing::WithParamInterface<VoltageCase> {};

// The digits are X = level * volts/div value / 25, so level 100 at 500 gives 2000 and level 25 at
// 200 gives 200. Range and probe then only choose how X is laid out, which is why most rows keep X
// at 2000 and vary the settings.
TEST_P(VoltageReadout, ScalesTheLevelByVoltsPerDivisionAndProbe) {
    const VoltageCase& c = GetParam();
    state.ch1_vdiv_range = c.range;
    state.ch1_vdiv_value = c.vdiv_value;
    state.ch1_vdiv_alt = c.alt;
    state.ch1_menu[3] = c.probe;
    format_voltage_readout(state, readouts, 1, c.level, c.sign, 0b1);
    EXPECT_EQ(ch1_slot(0), c.text);
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0b1));
    // A mask of 0 exempts no slot, so this demands that the whole other buffer is untouched.
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch2_readouts, 0));
}

constexpr uint8_t kBlank = glyph_blank;
constexpr uint8_t kMinus = glyph_minus;

// The last two rows sit on either side of the four-digit limit: 255 * 980 / 25 = 9996 still shows
// as -99.96 V, while 255 * 1000 / 25 = 10200 does not fit, and then the sign cell is blanked even
// though a minus was passed.
INSTANTIATE_TEST_SUITE_P(
    Levels, VoltageReadout,
    ::testing::Values(
        VoltageCase{11, 500, 0, 0, 100, kBlank, "_ L2 P0 0 0 V _"},   // 20.00 V
        VoltageCase{11, 500, 0, 1, 100, kBlank, "_ L2 L0 P0 0 V _"},  // 200.0 V
        VoltageCase{1, 200, 0, 0, 50, kBlank, "_ P4 0 0 m V _"},      // 4.00 mV
        VoltageCase{5, 500, 0, 0, 100, kMinus, "- L2 L0 P0 0 m V"},   // -200.0 mV
        VoltageCase{7, 200, 0, 0, 25, kBlank, "_ P0 2 0 0 V _"},      // 0.200 V
        VoltageCase{11, 500, 0, 2, 100, kBlank, "_ P2 0 0 0 k V"},    // 2.000 kV
        VoltageCase{11, 500, 0, 3, 100, kBlank, "_ L2 P0 0 0 k V"},   // 20.00 kV
        // The alternate divisor of ranges 3, 6 and 9 is ten times the plain one; the
        // exponent stays that of the range, and other ranges ignore the flag.
        VoltageCase{3, 500, 1, 0, 100, kBlank, "_ L2 P0 0 m V _"},   // 20.0 mV
        VoltageCase{3, 500, 0, 0, 100, kBlank, "_ L2 L0 P0 0 m V"},  // 200.0 mV
        VoltageCase{4, 500, 1, 0, 100, kBlank, "_ L2 L0 P0 0 m V"},
        VoltageCase{6, 500, 1, 0, 100, kBlank, "_ P0 2 0 0 V _"},  // 0.200 V
        VoltageCase{9, 500, 1, 0, 100, kBlank, "_ P2 0 0 V _ _"},  // 2.00 V
        // The ranges on each side of an exponent step, X = 2000.
        VoltageCase{2, 500, 0, 0, 100, kBlank, "_ L2 P0 0 0 m V"},  // 20.00 mV
        VoltageCase{6, 500, 0, 0, 100, kBlank, "_ P2 0 0 0 V _"},   // 2.000 V
        VoltageCase{8, 500, 0, 0, 100, kBlank, "_ P2 0 0 0 V _"},
        VoltageCase{9, 500, 0, 0, 100, kBlank, "_ L2 P0 0 0 V _"},  // 20.00 V
        // A level of 0 shows a point digit 0 and zeros in every layout.
        VoltageCase{1, 200, 0, 0, 0, kBlank, "_ P0 0 0 m V _"},
        VoltageCase{5, 200, 0, 0, 0, kBlank, "_ P0 0 m V _ _"},
        VoltageCase{7, 200, 0, 0, 0, kBlank, "_ P0 0 0 0 V _"},
        // A volts/div value beyond every real range makes X five digits: unknown, unsigned.
        VoltageCase{11, 1000, 0, 0, 255, kMinus, "_ ? ? ? _ _ _"},
        VoltageCase{11, 980, 0, 0, 255, kMinus, "- L9 P9 9 6 V _"}),
    [](const auto& info) {
        const auto& c = info.param;
        // Test names must be unique within the suite. The sign is not part of the name, so two
        // rows that differ only in sign would clash.
        return test::param_name("range", c.range, "vdiv", c.vdiv_value, "alt", c.alt, "probe",
                                c.probe, "level", c.level);
    });

TEST_F(ReadoutFormat, UnknownRangeOrProbeWritesNothing) {
    // 0 and 12 are the neighbours of the known ranges 1 to 11, and 255 is the largest value the
    // field can hold.
    for (uint8_t range : {0, 12, 255}) {
        state.ch1_vdiv_range = range;
        format_voltage_readout(state, readouts, 1, 100, glyph_blank, 0b11111);
    }
    // Back to a known range, so that only the probe value can stop this last call.
    state.ch1_vdiv_range = 5;
    state.ch1_menu[3] = 4;
    format_voltage_readout(state, readouts, 1, 100, glyph_blank, 0b11111);
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));
}

TEST_F(ReadoutFormat, EachChannelUsesItsOwnSettingsAndBuffer) {
    state.ch1_vdiv_range = 1;  // ch1 would show millivolts
    state.ch2_vdiv_range = 11;
    state.ch2_vdiv_value = 500;
    state.ch2_menu[3] = 1;
    // Mask bit n selects slot n, so 0b100 is slot 2, the one read back below.
    format_voltage_readout(state, readouts, 2, 100, glyph_blank, 0b100);
    EXPECT_EQ(slot_text(readouts.ch2_readouts, 2), "_ L2 L0 P0 0 V _");
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));
}

// ---- frequencies ---------------------------------------------------------------------

struct FrequencyCase {
    uint8_t timebase;
    uint16_t cycles;
    // Number of samples that the counted cycles cover together.
    uint16_t span;
    const char* text;
};

class FrequencyReadout : public ReadoutFormat,
                         public ::testing::WithParamInterface<FrequencyCase> {};

// Frequency is cycles / (span * sample interval). At timebase 10 a sample lasts 0.4 us, so 20
// cycles over 800 samples take 320 us, which is 62.5 kHz. Column 33 keeps its sentinel because a
// frequency has no sign.
TEST_P(FrequencyReadout, ShowsFourDigitsInTheUnitOfTheTimebase) {
    const FrequencyCase& c = GetParam();
    state.timebase = c.timebase;
    format_frequency_readout(state, readouts, 1, c.cycles, c.span, 0b1);
    EXPECT_EQ(ch1_slot(0), c.text);
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0b1));
}

INSTANTIATE_TEST_SUITE_P(
    Values, FrequencyReadout,
    ::testing::Values(
        // 62.5 kHz; then V 9999 and 10000 at timebases 8..10: 999.9 kHz, then 1.000 MHz.
        FrequencyCase{10, 20, 800, "~ L6 P2 5 {k} {Hz} _"},
        FrequencyCase{10, 9999, 25000, "~ L9 L9 P9 9 {k} {Hz}"},
        FrequencyCase{10, 10000, 25000, "~ P1 0 0 0 {M} {Hz}"},
        FrequencyCase{21, 16, 800, "~ L1 P0 0 H z _"},  // 10.0 Hz
        FrequencyCase{21, 4, 988, "~ P2 0 H z _ _"},    // 2.0 Hz
        FrequencyCase{14, 16, 800, "~ P2 0 0 0 {k} {Hz}"},
        FrequencyCase{3, 16, 800, "~ L1 P0 0 0 {M} {Hz}"},  // 10.00 MHz
        // Above 65535 base units (a few samples a cycle at the fastest timebase) the
        // reading is still exact while it fits four digits in the larger unit ...
        FrequencyCase{0, 40, 240, "~ L8 L3 P3 3 {M} {Hz}"},  // V 83333: 833.3 MHz
        // ... and beyond that (V 100000 would be 1000.0 MHz) it is unknown, not wrong.
        FrequencyCase{0, 40, 200, "~ ? ? ? _ _ _"}, FrequencyCase{0, 496, 988, "~ ? ? ? _ _ _"},
        // Sums that the measurements never hand over still never divide by zero.
        FrequencyCase{10, 16, 0, "~ ? ? ? _ _ _"}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name("timebase", c.timebase, "cycles", c.cycles, "span", c.span);
    });

// These timebases lie past the last triggered one. The slots are left as they were, without even a
// no-value mark.
TEST_F(ReadoutFormat, RollTimebasesHaveNoFrequencyOrTimeReadout) {
    for (uint8_t timebase : {22, 30, 255}) {
        state.timebase = timebase;
        format_frequency_readout(state, readouts, 1, 16, 800, 0b11111);
        format_time_readout(state, readouts, 1, 800, 16, 0b11111);
    }
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));
}

// ---- times ---------------------------------------------------------------------------

struct TimeCase {
    uint8_t timebase;
    // The time is numerator / denominator samples, so a mean can carry a fraction: 82 over 4 is
    // 20.5 samples.
    uint16_t numerator;
    uint16_t denominator;
    const char* text;
};

class TimeReadout : public ReadoutFormat, public ::testing::WithParamInterface<TimeCase> {};

// At timebase 10, 800 / 20 is 40 samples of 0.4 us, shown as 16.00 us. The fraction has to survive
// until the interval is applied: at timebase 2, 6 / 4 samples of 1 ns must read 1.5 ns.
TEST_P(TimeReadout, ShowsTheSampleCountInTheUnitOfTheTimebase) {
    const TimeCase& c = GetParam();
    state.timebase = c.timebase;
    format_time_readout(state, readouts, 1, c.numerator, c.denominator, 0b1);
    EXPECT_EQ(ch1_slot(0), c.text);
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0b1));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TimeReadout,
    ::testing::Values(TimeCase{10, 800, 20, "~ L1 P6 0 0 u s"},  // 16.00 us
                      TimeCase{0, 82, 4, "~ P4 1 0 n s _"},      // 20.5 samples of 0.2 ns
                      TimeCase{2, 6, 4, "~ P1 5 n s _ _"},       // 1.5 ns
                      TimeCase{5, 990, 4, "~ P1 9 8 0 u s"},     // 247.5 x 8 ns
                      TimeCase{16, 990, 4, "~ P9 9 0 0 m s"},    // the largest: 9.900 ms
                      TimeCase{21, 122, 4, "~ L6 P1 0 m s _"},   // 61.0 ms
                      TimeCase{10, 990, 0, "~ ? ? ? _ _ _"},
                      TimeCase{10, 65535, 1, "~ ? ? ? _ _ _"}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name("timebase", c.timebase, c.numerator, "over", c.denominator);
    });

// ---- every readout -------------------------------------------------------------------

TEST_F(ReadoutFormat, NoValueMarkLeavesTheSignCell) {
    state.ch1_vdiv_range = 5;
    format_voltage_readout(state, readouts, 1, 100, glyph_minus, 0b1);
    put_no_value(readouts, 1, 0b11);
    EXPECT_EQ(ch1_slot(0), "- ? ? ? _ _ _");
    EXPECT_EQ(ch1_slot(1), "~ ? ? ? _ _ _");
}

TEST_F(ReadoutFormat, MaskZeroWritesNothingAndMask31WritesAllFiveSlots) {
    state.timebase = 10;
    format_frequency_readout(state, readouts, 1, 20, 800, 0);
    format_time_readout(state, readouts, 1, 800, 20, 0);
    format_voltage_readout(state, readouts, 1, 100, glyph_blank, 0);
    put_no_value(readouts, 1, 0);
    // Has to come before the calls below, since it shows that the four calls with an empty mask
    // wrote nothing.
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));

    format_frequency_readout(state, readouts, 2, 20, 800, 0b11111);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(slot_text(readouts.ch2_readouts, slot), "~ L6 P2 5 {k} {Hz} _");
    }
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch2_readouts, 0b11111));
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));
}

TEST_F(ReadoutFormat, UnknownChannelWritesNothing) {
    // A known range on both channels leaves the channel number as the only reason for the voltage
    // call to write nothing.
    state.ch1_vdiv_range = state.ch2_vdiv_range = 5;
    for (int channel : {0, 3, -1}) {
        format_voltage_readout(state, readouts, channel, 100, glyph_blank, 0b11111);
        format_frequency_readout(state, readouts, channel, 20, 800, 0b11111);
        format_time_readout(state, readouts, channel, 800, 20, 0b11111);
        put_no_value(readouts, channel, 0b11111);
    }
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch1_readouts, 0));
    EXPECT_TRUE(sentinel_outside_slots(readouts.ch2_readouts, 0));
}

// A shorter reading over a longer one leaves nothing of it behind, at every timebase,
// range and probe: each readout writes all of columns 34..39 (voltages 33 too), and only
// known glyphs.
TEST_F(ReadoutFormat, EveryReadingFillsItsCellsWithKnownGlyphs) {
    // Judges slot 3, which the mask 0b1000 of the calls below selects. The first letter of the
    // label tells voltages apart: for other readouts the search starts at index 1, past the token
    // of column 33, which they leave alone.
    const auto check = [&](const char* what, int setting) {
        const std::string text = ch1_slot(3);
        const bool voltage = what[0] == 'v';
        EXPECT_EQ(text.find('~', voltage ? 0 : 1), std::string::npos) << what << setting << text;
        EXPECT_EQ(text.find('#'), std::string::npos) << what << setting << text;
        // Without the refill, glyphs of the previous reading would hide a cell that the next one
        // fails to write.
        fill_with_sentinel(readouts);
    };
    for (uint8_t tb = 0; tb <= kLastTriggeredTimebase; ++tb) {
        state.timebase = tb;
        // Four cycles over 4 samples at the fastest timebase is far beyond four digits, so the
        // no-value mark is held to the same rule of filling its cells.
        for (uint16_t span : {4, 40, 400, 988}) {
            format_frequency_readout(state, readouts, 1, 4, span, 0b1000);
            check("frequency timebase ", tb);
        }
        for (uint16_t numerator : {2, 6, 82, 990}) {
            format_time_readout(state, readouts, 1, numerator, 4, 0b1000);
            check("time timebase ", tb);
        }
    }
    for (uint8_t range = 1; range <= 11; ++range) {
        for (uint8_t probe = 0; probe <= 3; ++probe) {
            state.ch1_vdiv_range = range;
            state.ch1_menu[3] = probe;
            for (uint8_t level : {0, 1, 99, 255}) {
                format_voltage_readout(state, readouts, 1, level, glyph_minus, 0b1000);
                check("voltage range ", range);
            }
        }
    }
}

}  // namespace
}  // namespace glintdeck::test
