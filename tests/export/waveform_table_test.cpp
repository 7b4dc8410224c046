// Exact times and volts of exported frames, from crafted state records and samples.
#include "export/waveform_table.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

#include "export/csv_export.h"
#include "export/fixed_decimal.h"
#include "export/frame_snapshot.h"
#include "tests/export/csv_reading.h"

namespace glintdeck {
namespace {

using test::read_csv;

// Fills FrameSnapshot records by hand, exports them with waveform_csv and compares the parsed
// cells and header values as text, so the number of decimals and the units are checked along with
// the values. The waveform tests start from blank_frame and change only the fields they are about.
// Rows run from the earliest sample to the newest while sample columns run the other way, so
// samples are placed through column_of_row. The last tests call append_fixed, waveform_preamble
// and channel_volts directly.
constexpr int kFirstRow = 0;                    // column 247, the earliest sample
constexpr int kLastRow = kExportedColumns - 1;  // column 0, the newest

// Fixed texts for program, source and time, which the header test expects back unchanged.
ExportContext test_context() {
    return {"glintdeck 1.0", "simulated KR-730", "2026-12-22T07:30:00Z"};
}

// Empty stored slots, both channels on, every sample "no sample".
FrameSnapshot blank_frame() {
    FrameSnapshot frame;
    for (int j = 0; j < kStoredSlots; ++j) {
        // A slot counts as empty while its flag is nonzero. Tests that need a stored waveform
        // clear the flag for that one channel and slot.
        frame.stored_ch1[j][kStoredEmptyFlag] = 1;
        frame.stored_ch2[j][kStoredEmptyFlag] = 1;
    }
    // CH2 has to be switched on here; CH1 is on in a new snapshot already.
    frame.state.ch2_on = 1;
    return frame;
}

// Position and sample share one scale that grows downwards, so the voltage is (position - sample)
// units of 1/25 division. Position 127 and sample 102 give 25 units, one division up. The range
// scales the value: 200 in range 1 is 2 mV, in range 10 it is 2 V.
struct VoltsCase {
    const char* what;
    uint8_t range;
    uint16_t value;
    uint8_t alt;
    uint8_t probe;
    uint8_t position;
    uint8_t sample;
    const char* volts;          // "" for an empty cell
    const char* volts_per_div;  // header value, "" when the scale is unknown
};

class VoltsTable : public testing::TestWithParam<VoltsCase> {};

// CH2 carries the case while CH1 keeps its defaults, so reading the wrong channel's settings would
// show. The sample goes into the newest row.
TEST_P(VoltsTable, SampleBecomesTheExactVoltageAtTheProbeTip) {
    const VoltsCase& c = GetParam();
    FrameSnapshot frame = blank_frame();
    frame.state.ch2_vdiv_range = c.range;
    frame.state.ch2_vdiv_value = c.value;
    frame.state.ch2_vdiv_alt = c.alt;
    frame.state.ch2_menu[3] = c.probe;
    frame.state.ch2_position = c.position;
    frame.ch2_samples[column_of_row(kLastRow)] = c.sample;
    const auto csv = read_csv(waveform_csv(frame, test_context()));
    // Compared as text, because the decimals follow the size of one unit: 2 mV a division gives
    // units of 0.00008 V and so five decimals, while 50 V gives units of 2 V and none.
    EXPECT_EQ(csv.cell(kLastRow, "ch2_V"), c.volts);
    if (c.volts_per_div[0] != '\0') {
        EXPECT_EQ(csv.header.at("ch2_volts_per_div"), c.volts_per_div);
    } else {
        // With an unknown range or probe there is no scale, so the cell stays empty and the header
        // says so; no voltage is made up.
        EXPECT_TRUE(csv.header.at("ch2_volts_per_div").starts_with("unknown"));
    }
}

// At 12.3 mV one unit is 0.492 mV, so sample 126, one unit above 127, reads 0.000492. At 5 V a
// unit is 0.2 V: zero level 0 and sample 255 give -255 units, or -51.0. The alternative flag
// divides the scale by ten. Tests are named by index because the descriptions contain spaces,
// which test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    EachRangeAndProbe, VoltsTable,
    testing::Values(
        // One division above the zero level is 25 units: the value is the volts per division.
        VoltsCase{"2 mV, 80 uV steps", 1, 200, 0, 0, 127, 102, "0.00200", "0.002 V"},
        VoltsCase{"5 mV", 2, 500, 0, 0, 127, 152, "-0.0050", "0.005 V"},
        VoltsCase{"10 mV", 3, 100, 0, 0, 127, 102, "0.0100", "0.01 V"},
        VoltsCase{"range 3 alternative: 1 mV", 3, 100, 1, 0, 127, 102, "0.00100", "0.001 V"},
        VoltsCase{"12.3 mV, odd number", 4, 123, 0, 0, 127, 126, "0.000492", "0.0123 V"},
        VoltsCase{"50 mV x10", 5, 500, 0, 1, 127, 102, "0.50", "0.5 V"},
        VoltsCase{"100 mV", 6, 100, 0, 0, 127, 102, "0.100", "0.1 V"},
        VoltsCase{"range 6 alternative: 10 mV", 6, 100, 1, 0, 127, 102, "0.0100", "0.01 V"},
        VoltsCase{"500 mV x100", 8, 500, 0, 2, 127, 102, "50", "50 V"},
        VoltsCase{"1 V", 9, 100, 0, 0, 127, 102, "1.00", "1 V"},
        VoltsCase{"range 9 alternative: 100 mV", 9, 100, 1, 0, 127, 102, "0.100", "0.1 V"},
        VoltsCase{"2 V", 10, 200, 0, 0, 127, 127, "0.00", "2 V"},
        VoltsCase{"5 V x1000", 11, 500, 0, 3, 127, 102, "5000", "5000 V"},
        VoltsCase{"zero level at the top end", 11, 500, 0, 0, 0, 255, "-51.0", "5 V"},
        VoltsCase{"zero level at the bottom end", 11, 500, 0, 0, 255, 1, "50.8", "5 V"},
        VoltsCase{"no sample", 9, 100, 0, 0, 127, 0, "", "1 V"},
        VoltsCase{"range 0 unknown", 0, 100, 0, 0, 127, 102, "", ""},
        VoltsCase{"range 12 unknown", 12, 100, 0, 0, 127, 102, "", ""},
        VoltsCase{"probe index 4 unknown", 9, 100, 0, 4, 127, 102, "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The two hpos parts add up to one shift of the centre, and hpos_positive gives its sign.
struct TimeCase {
    uint8_t timebase;
    uint32_t hpos_coarse;
    uint8_t hpos_fine;
    uint8_t hpos_positive;
    const char* first;  // time of the earliest sample
    const char* last;   // time of the newest
    const char* interval;
};

class TimeTable : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTable, ColumnsAreOneSampleIntervalApartAroundTheTriggerPoint) {
    const TimeCase& c = GetParam();
    FrameSnapshot frame = blank_frame();
    frame.state.timebase = c.timebase;
    frame.state.hpos_coarse = c.hpos_coarse;
    frame.state.hpos_fine = c.hpos_fine;
    frame.state.hpos_positive = c.hpos_positive;
    const auto csv = read_csv(waveform_csv(frame, test_context()));
    ASSERT_EQ(csv.rows.size(), static_cast<size_t>(kExportedColumns));
    EXPECT_EQ(csv.cell(kFirstRow, "time_s"), c.first);
    EXPECT_EQ(csv.cell(kLastRow, "time_s"), c.last);
    // Only the beginning is compared, since the header may go on after the interval, as it does in
    // roll mode.
    EXPECT_EQ(csv.header.at("sample_interval").substr(0, std::string(c.interval).size()),
              c.interval);
}

// At timebase 11 a sample takes 1 us, so the earliest lies at -122 us; a shift of +100 ns makes
// that -121.9 us, and -100 ns makes it -122.1 us. In roll mode the shift is ignored: 247 intervals
// of 4 ms put the earliest at -0.988 s in spite of hpos_coarse 7. An unknown timebase leaves the
// time cells empty.
INSTANTIATE_TEST_SUITE_P(
    Timebases, TimeTable,
    testing::Values(
        // Column 247 lies 122 intervals before the centre, column 0 125 after it.
        TimeCase{0, 0, 0, 1, "-0.0000000244", "0.0000000250", "0.0000000002 s"},
        TimeCase{5, 0, 0, 1, "-0.000000976", "0.000001000", "0.000000008 s"},
        TimeCase{11, 0, 0, 1, "-0.000122", "0.000125", "0.000001 s"},
        // 25 coarse steps of 4 ns move the centre 100 ns after the trigger point.
        TimeCase{11, 25, 0, 1, "-0.0001219", "0.0001251", "0.000001 s"},
        TimeCase{11, 25, 0, 0, "-0.0001221", "0.0001249", "0.000001 s"},
        // The fine step is 0.1 ns and needs every decimal.
        TimeCase{21, 0, 3, 1, "-0.2439999997", "0.2500000003", "0.002 s"},
        // Roll: newest sample at 0, 4 ms and 2 s per column.
        TimeCase{22, 7, 0, 1, "-0.988", "0.000", "0.004 s (roll"},
        TimeCase{30, 0, 0, 1, "-494", "0", "2 s (roll"}, TimeCase{31, 0, 0, 1, "", "", "unknown"}),
    [](const auto& info) {
        return "timebase" + std::to_string(info.param.timebase) + "_" + std::to_string(info.index);
    });

TEST(WaveformCsv, ChannelOffGivesEmptyCellsAndTheHeaderSaysSo) {
    FrameSnapshot frame = blank_frame();
    frame.state.ch2_on = 0;
    // CH2 gets samples as well, so its empty cells can only come from the channel being off.
    std::fill(std::begin(frame.ch2_samples), std::end(frame.ch2_samples), uint8_t{100});
    std::fill(std::begin(frame.ch1_samples), std::end(frame.ch1_samples), uint8_t{100});
    const auto csv = read_csv(waveform_csv(frame, test_context()));
    // The column of a channel that is off stays in the table, so the layout does not shift.
    EXPECT_EQ(csv.names, (std::vector<std::string>{"time_s", "ch1_V", "ch2_V"}));
    EXPECT_EQ(csv.header.at("ch2"), "off");
    EXPECT_EQ(csv.header.at("ch1"), "on");
    for (const auto& row : csv.rows) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[2], "");
        EXPECT_EQ(row[1], "0.054");  // 27 units of 2 mV
    }
}

// The traces are combined as volts, not as raw units, because the channels have different scales.
// Row 10 holds +0.1 V and -1 V: the sum is -0.900, CH1 - CH2 is 1.100 and CH2 - CH1 is -1.100. The
// three decimals come from the finer channel, whose unit is 4 mV.
TEST(WaveformCsv, MathTraceCombinesBothChannelsInVoltsWhileOn) {
    FrameSnapshot frame = blank_frame();
    frame.state.ch1_vdiv_range = 6;  // 100 mV
    frame.state.ch1_vdiv_value = 100;
    frame.state.ch2_vdiv_range = 9;  // 1 V
    frame.state.ch2_vdiv_value = 100;
    frame.ch1_samples[column_of_row(10)] = 102;  // +0.1 V
    frame.ch2_samples[column_of_row(10)] = 152;  // -1 V
    frame.ch1_samples[column_of_row(11)] = 102;  // CH2 has no sample there
    struct {
        uint8_t math_mode;
        const char* value;
    } cases[] = {{0x00, "-0.900"}, {0x41, "1.100"}, {0x02, "-1.100"}};
    for (const auto& c : cases) {
        frame.state.math_mode = c.math_mode;
        const auto csv = read_csv(waveform_csv(frame, test_context()));
        EXPECT_EQ(csv.cell(10, "math_V"), c.value) << int(c.math_mode);
        // One missing operand empties the math cell; the other channel's value is not passed off
        // as the result.
        EXPECT_EQ(csv.cell(11, "math_V"), "") << int(c.math_mode);
        EXPECT_EQ(csv.header.at("math").substr(0, 3),
                  "CH" + std::string(1, c.math_mode == 2 ? '2' : '1'));
    }
    // Bit 0x80 switches the trace off whatever the operation bits say. The column then disappears
    // altogether, unlike that of a channel that is off.
    for (uint8_t off : {uint8_t{0x80}, uint8_t{0x81}, uint8_t{0x03}}) {
        frame.state.math_mode = off;
        EXPECT_FALSE(read_csv(waveform_csv(frame, test_context())).has_column("math_V"))
            << int(off);
    }
    frame.state.math_mode = 0x03;  // the FFT spectrum: no channel traces either
    EXPECT_EQ(read_csv(waveform_csv(frame, test_context())).cell(10, "ch1_V"), "");
    // Mode 0 gave a math column above, so the timebase alone is what removes it here.
    frame.state.math_mode = 0;
    frame.state.timebase = 22;  // no math trace in roll mode
    EXPECT_FALSE(read_csv(waveform_csv(frame, test_context())).has_column("math_V"));
}

// The live and the saved settings differ in scale, probe, zero level and timebase, so using the
// wrong set would change the expected values.
TEST(WaveformCsv, ShownStoredWaveformUsesTheSettingsSavedWithIt) {
    FrameSnapshot frame = blank_frame();
    frame.state.ch1_vdiv_range = 5;  // the live trace: 50 mV, 1 ms a column
    frame.state.timebase = 20;
    StateRecord saved;
    saved.ch1_vdiv_range = 9;  // saved at 1 V x10, 2 us a column, zero level 100
    saved.ch1_vdiv_value = 100;
    saved.ch1_menu[3] = 1;
    saved.ch1_position = 100;
    saved.timebase = 12;
    // The record is copied into the slot, so its fields have to be filled in before this line.
    frame.stored_settings[2] = saved;
    frame.stored_ch1[2][kStoredEmptyFlag] = 0;
    // 100 - 75 is 25 units of 0.4 V, hence 10.0. The time is 122 intervals of 2 us before the
    // centre, -0.000244 s.
    frame.stored_ch1[2][column_of_row(0)] = 75;  // one division up: 10 V
    frame.state.ref_shown[2] = 1;
    // Column names count slots from one: slot 2 appears as ref3, and this slot would appear as
    // ref5 if it were not hidden.
    frame.stored_ch1[4][kStoredEmptyFlag] = 0;  // filled, but hidden
    const auto csv = read_csv(waveform_csv(frame, test_context()));
    // There is no ref3_ch2_V because CH2 of that slot is still flagged empty.
    EXPECT_EQ(csv.names,
              (std::vector<std::string>{"time_s", "ch1_V", "ch2_V", "ref3_time_s", "ref3_ch1_V"}));
    EXPECT_EQ(csv.cell(0, "ref3_ch1_V"), "10.0");
    EXPECT_EQ(csv.cell(0, "ref3_time_s"), "-0.000244");
    EXPECT_EQ(csv.header.at("ref3_ch1"), "10 V/div, probe x10");
    EXPECT_EQ(csv.header.at("ref3_timebase"), "0.00005 s/div");
}

// Volts in the header are at the probe tip: 50 mV a division through x10 is 0.5 V. Position 152 is
// 25 units below 127, so -0.5 V. The trigger level counts from that zero level, not from the
// centre: 152 - 102 is 50 units, two divisions, so 1 V.
TEST(WaveformCsv, HeaderDescribesTheSettingsInWordsAndSiUnits) {
    FrameSnapshot frame = blank_frame();
    frame.frame_number = 42;
    frame.state.ch1_menu[0] = 1;        // DC
    frame.state.ch1_menu[3] = 1;        // x10
    frame.state.ch1_position = 152;     // one division below the centre
    frame.state.ch1_trig_level = 102;   // two divisions above the zero level
    frame.state.trig_params[0][1] = 1;  // falling
    frame.state.trig_params[0][2] = 1;  // normal
    frame.state.acquire_mode = 0x41;
    frame.state.timebase = 17;
    const auto h = read_csv(waveform_csv(frame, test_context())).header;
    EXPECT_EQ(h.at("program"), "glintdeck 1.0");
    EXPECT_EQ(h.at("source"), "simulated KR-730");
    EXPECT_EQ(h.at("time"), "2026-12-22T07:30:00Z");
    EXPECT_EQ(h.at("frame"), "42");
    EXPECT_EQ(h.at("ch1_volts_per_div"), "0.5 V");
    EXPECT_EQ(h.at("ch1_probe"), "x10");
    EXPECT_EQ(h.at("ch1_coupling"), "DC");
    EXPECT_EQ(h.at("ch1_position"), "-0.5 V (-1 div)");
    // A division is 25 samples, and 25 times 0.0001 s is 0.0025 s.
    EXPECT_EQ(h.at("timebase"), "0.0025 s/div");
    EXPECT_EQ(h.at("sample_interval"), "0.0001 s");
    EXPECT_EQ(h.at("trigger_type"), "edge");
    EXPECT_EQ(h.at("trigger_source"), "CH1");
    EXPECT_EQ(h.at("trigger_mode"), "normal");
    EXPECT_EQ(h.at("trigger_edge"), "falling");
    EXPECT_EQ(h.at("trigger_level"), "1 V on CH1");
    EXPECT_EQ(h.at("acquisition"), "average of 16");

    // Without a capture's time the header gives the frame's own wall-clock time.
    frame.wall_time_us = 1797924600'123456;
    // The empty third text selects the frame's own time, which is given in milliseconds: 123456 us
    // past the second become .123.
    const auto live = read_csv(waveform_csv(frame, {"glintdeck 1.0", "USB device", ""})).header;
    EXPECT_EQ(live.at("time"), "2026-12-22T07:30:00.123Z");
}

// The decimal point stays "." under a locale whose decimal separator is ",".
TEST(WaveformCsv, NumbersIgnoreTheLocale) {
    FrameSnapshot frame = blank_frame();
    std::fill(std::begin(frame.ch1_samples), std::end(frame.ch1_samples), uint8_t{101});
    // The reference text is made before the locale changes.
    const std::string in_c = waveform_csv(frame, test_context());
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing: run scripts/setup";
    // setlocale covers the C functions and this call the C++ streams, so neither way of formatting
    // can slip through. The constructor throws for a missing locale, which the ASSERT above
    // reports first with a readable hint.
    std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string in_german = waveform_csv(frame, test_context());
    std::string significant;
    append_significant(significant, 1234.5678, 6);
    // Both locales are process-wide, so they are reset before the checks and later tests do not
    // inherit them.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(in_german, in_c);
    // Equality alone would also hold if both texts were wrong in the same way. Sample 101 is 26
    // units of 2 mV, 0.052 V.
    EXPECT_NE(in_german.find(",0.052,"), std::string::npos);
    EXPECT_EQ(significant, "1234.57");
}

// The value is count times ten to the exponent. A negative exponent fixes the number of decimals,
// even for zero ("0.000"), and a positive one appends zeros, except that zero stays "0". INT64_MIN
// is included because its magnitude does not fit in an int64_t, so simply negating it would
// overflow.
TEST(FixedDecimal, WritesExactlyTheCountsDigits) {
    struct {
        int64_t count;
        int exponent;
        const char* text;
    } cases[] = {{3, -1, "0.3"},   {-3, -1, "-0.3"},    {123, -5, "0.00123"},
                 {-5, 0, "-5"},    {5, 2, "500"},       {0, 2, "0"},
                 {0, -3, "0.000"}, {1234, -2, "12.34"}, {INT64_MIN, 0, "-9223372036854775808"}};
    for (const auto& c : cases) {
        std::string out;
        append_fixed(out, c.count, c.exponent);
        EXPECT_EQ(out, c.text);
    }
}

// The preamble must describe the same scale as the values: x_origin is the time of row 0, 122
// intervals of 1 us before the centre, and y_increment is the volts of one unit.
TEST(WaveformPreamble, DescribesTheChannelForRemoteQueries) {
    FrameSnapshot frame = blank_frame();
    frame.state.timebase = 11;
    frame.ch1_samples[column_of_row(0)] = 102;
    const auto p = waveform_preamble(frame, 1);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x_increment, 1e-6);
    EXPECT_DOUBLE_EQ(p->x_origin, -122e-6);
    EXPECT_DOUBLE_EQ(p->y_increment, 0.002);  // 50 mV a division, 2 mV a unit
    EXPECT_EQ(p->y_reference, 127);
    const auto volts = channel_volts(frame, 1);
    ASSERT_EQ(volts.size(), static_cast<size_t>(kExportedColumns));
    // Sample 102 lies 25 units above the reference 127, so 0.05 V.
    EXPECT_DOUBLE_EQ(volts[0], 25 * p->y_increment);
    // A missing sample is NaN here, where the CSV has an empty cell, so the indices still match
    // the rows.
    EXPECT_TRUE(std::isnan(volts[1]));
    frame.state.ch1_on = 0;
    // A channel that is off gives no values at all, not a row of NaNs.
    EXPECT_TRUE(channel_volts(frame, 1).empty());
}

}  // namespace
}  // namespace glintdeck
