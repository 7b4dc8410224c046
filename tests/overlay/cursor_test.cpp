// Cursor readouts against the CSV export of the same frame, cursors that keep their times
// and volts across setting changes, nudges and the edge of the grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "export/csv_export.h"
#include "overlay/cursor_readout.h"
#include "overlay/cursor_set.h"
#include "tests/export/csv_reading.h"
#include "tests/overlay/overlay_frames.h"

namespace glintdeck {
namespace {

using test::ramp_frame;
using test::read_csv;

// Takes a sample column and looks up its CSV row through column_of_row. strtod gets no end
// pointer, so an empty cell or text that is not a number reads as 0 here instead of failing.
double cell_value(const test::CsvText& csv, int column, const std::string& name) {
    return std::strtod(csv.cell(column_of_row(column), name).c_str(), nullptr);
}

// Sets the flags and the channel of the voltage cursors but no positions: callers still have to
// place or move the cursors before they read times or volts.
CursorSet all_shown(int channel) {
    CursorSet cursors;
    for (bool& shown : cursors.shown) shown = true;
    cursors.channel = channel;
    return cursors;
}

// One combination of horizontal and vertical settings. The vertical fields go to both channels
// alike, so channel only picks which samples the voltage cursors are laid on.
struct SettingsCase {
    const char* what;
    uint8_t timebase;
    uint8_t hpos_coarse;
    uint8_t hpos_positive;
    uint8_t hpos_fine;
    uint8_t range;
    uint16_t vdiv_value;
    uint8_t probe;  // index: 1 is x10
    uint8_t position;
    int channel;  // of the voltage cursors
};

// Runs the same comparison for each SettingsCase; the CSV export serves as the reference, so no
// expected figures are written down in the table.
class ReadoutTable : public testing::TestWithParam<SettingsCase> {};

// Time cursors on two sample columns and voltage cursors on the rows of two samples: every
// figure of the readout is the CSV's own cell for that sample.
TEST_P(ReadoutTable, EqualsTheCsvExportOfTheFrame) {
    const SettingsCase& c = GetParam();
    FrameSnapshot frame = ramp_frame();
    StateRecord& s = frame.state;
    s.timebase = c.timebase;
    s.hpos_coarse = c.hpos_coarse;
    s.hpos_positive = c.hpos_positive;
    s.hpos_fine = c.hpos_fine;
    // Both channels get the same scale, probe and position, yet their samples differ, so a readout
    // that mixed up the channels would still show.
    s.ch1_vdiv_range = s.ch2_vdiv_range = c.range;
    s.ch1_vdiv_value = s.ch2_vdiv_value = c.vdiv_value;
    s.ch1_menu[3] = s.ch2_menu[3] = c.probe;
    s.ch1_position = s.ch2_position = c.position;
    // The export is made after the last change to the state, since the readout below takes its
    // axes from this same frame.
    const auto csv = read_csv(waveform_csv(frame, test::overlay_context()));

    constexpr int kColumns[] = {30, 201};
    CursorSet cursors = all_shown(c.channel);
    move_cursor_to(cursors, CursorId::t1, x_of_column(kColumns[0]) + 0.3, s);  // snaps
    move_cursor_to(cursors, CursorId::t2, x_of_column(kColumns[1]), s);
    // The ramps give known samples: channel 1 holds 80 at column 30 and 87 at column 201, channel
    // 2 holds 110 and 197. The two voltage cursors therefore lie on different rows.
    const uint8_t* samples = c.channel == 1 ? frame.ch1_samples : frame.ch2_samples;
    move_cursor_to(cursors, CursorId::v1, row_of_value(samples[kColumns[0]]), s);
    move_cursor_to(cursors, CursorId::v2, row_of_value(samples[kColumns[1]]), s);
    const CursorReadout r = cursor_readout(cursors, frame);

    // These are ASSERTs because the figures compared below mean nothing unless both groups are
    // present.
    ASSERT_TRUE(r.times);
    ASSERT_TRUE(r.levels);
    const double t1 = cell_value(csv, kColumns[0], "time_s");
    const double t2 = cell_value(csv, kColumns[1], "time_s");
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so the t1 set 0.3 off its column
    // must have snapped to it, and the CSV text must carry enough digits to give the double back.
    EXPECT_DOUBLE_EQ(r.t1, t1);
    EXPECT_DOUBLE_EQ(r.t2, t2);
    EXPECT_DOUBLE_EQ(r.dt, t2 - t1);
    EXPECT_DOUBLE_EQ(r.inverse_dt, 1 / (t2 - t1));
    const std::string column = c.channel == 1 ? "ch1_V" : "ch2_V";
    EXPECT_DOUBLE_EQ(r.v1, cell_value(csv, kColumns[0], column));
    EXPECT_DOUBLE_EQ(r.v2, cell_value(csv, kColumns[1], column));
    EXPECT_DOUBLE_EQ(r.dv, r.v2 - r.v1);
    // The values at the time cursors are given for both channels, whichever one the voltage
    // cursors belong to.
    for (int ch = 0; ch < 2; ++ch) {
        const std::string name = ch == 0 ? "ch1_V" : "ch2_V";
        ASSERT_TRUE(r.at[ch].shown);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(r.at[ch].has[i]);
            EXPECT_DOUBLE_EQ(r.at[ch].volts[i], cell_value(csv, kColumns[i], name)) << name << i;
        }
    }
}

// Tests are named by index because the descriptions contain spaces and commas, which are not
// allowed in a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReadoutTable,
    testing::Values(SettingsCase{"1 us/div, centred, 500 mV", 8, 0, 1, 0, 5, 500, 0, 127, 1},
                    SettingsCase{"fastest timebase, 2 mV", 0, 0, 1, 0, 1, 200, 0, 100, 2},
                    SettingsCase{"position before the trigger", 12, 7, 0, 3, 7, 200, 0, 150, 1},
                    SettingsCase{"position after the trigger", 15, 3, 1, 9, 9, 100, 0, 80, 2},
                    SettingsCase{"probe x10", 10, 0, 1, 0, 6, 100, 1, 127, 1},
                    SettingsCase{"probe x1000", 10, 0, 1, 0, 11, 500, 3, 60, 2},
                    SettingsCase{"roll, first roll timebase", 22, 0, 1, 0, 5, 500, 0, 127, 1},
                    SettingsCase{"roll, slowest, x10", 30, 0, 1, 0, 8, 500, 1, 127, 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Three ways for a figure to be absent: the channel is off, the sample is 0, or both time cursors
// share a column, so that dt is 0 and has no inverse.
TEST(CursorReadout, ChannelOffOrNoSampleReadsNothing) {
    FrameSnapshot frame = ramp_frame();
    frame.state.ch2_on = 0;
    frame.ch1_samples[100] = 0;  // "no sample"
    CursorSet cursors = all_shown(1);
    move_cursor_to(cursors, CursorId::t1, x_of_column(100), frame.state);
    move_cursor_to(cursors, CursorId::t2, x_of_column(100), frame.state);
    const CursorReadout r = cursor_readout(cursors, frame);
    EXPECT_FALSE(r.at[1].shown);
    EXPECT_TRUE(r.at[0].shown);
    EXPECT_FALSE(r.at[0].has[0]);
    EXPECT_FALSE(r.inverse);  // t1 == t2: no 1/dt
    // One hidden voltage cursor is enough to drop the whole levels group.
    cursors.show(CursorId::v2, false);
    EXPECT_FALSE(cursor_readout(cursors, frame).levels);
}

// Cursors are stored in volts and seconds, and rows and columns are worked out from the settings
// at each look. Changed settings must move the place on screen and leave the stored set as it was.
TEST(CursorSet, KeepTheirVoltsAndTimesAcrossSettingChanges) {
    StateRecord s;
    s.timebase = 10;
    s.ch1_vdiv_range = 5;
    s.ch1_vdiv_value = 500;
    s.ch1_position = 127;
    CursorSet cursors = all_shown(1);
    place_default_cursors(cursors, s);
    ASSERT_TRUE(cursors.placed);
    cursors.volts[0] = 0.03;  // 15 units above the zero level, 37.5 after the change
    // A full copy, so that the comparison below would catch a change to any cursor and not just to
    // the one being placed.
    const CursorSet before = cursors;
    const double t1_x = cursor_place(cursors, CursorId::t1, s).at;
    const double v1_row = cursor_place(cursors, CursorId::v1, s).at;

    StateRecord changed = s;
    changed.ch1_vdiv_value = 200;  // 50 mV to 20 mV a division
    changed.ch1_position = 117;    // zero 10 units higher
    changed.timebase = 9;          // half the time a division
    changed.hpos_coarse = 1;       // and moved
    // Nothing is moved by looking at the new settings...
    EXPECT_EQ(cursor_place(cursors, CursorId::t1, changed).known, true);
    EXPECT_EQ(cursors, before);
    // ...and the screen positions follow the volts and seconds.
    const VoltAxis old_axis = volt_axis(s, 1), new_axis = volt_axis(changed, 1);
    // The step is a 25th of a division: 2 mV at 50 mV a division and 0.8 mV at 20 mV, a ratio of
    // 2.5.
    EXPECT_DOUBLE_EQ(new_axis.step_v * 2.5, old_axis.step_v);
    const double new_row = cursor_place(cursors, CursorId::v1, changed).at;
    // Distances are taken from each axis's own zero row, which cancels the shift of 10 units. Rows
    // grow downwards, so 0.03 V goes from -15 rows to -37.5.
    EXPECT_NEAR(new_row - row_of_value(new_axis.zero), 2.5 * (v1_row - row_of_value(old_axis.zero)),
                1e-9);
    const TimeAxis t_old = time_axis(s), t_new = time_axis(changed);
    ASSERT_DOUBLE_EQ(t_old.interval_s, 2 * t_new.interval_s);
    const double new_x = cursor_place(cursors, CursorId::t1, changed).at;
    // Turns the new x back into a time on the new axis, which must give the stored time. The
    // tolerance is tiny beside the 200 ns between samples at timebase 9.
    EXPECT_NEAR(time_of_column(t_new, column_of_x(new_x)), before.time_s[0], 1e-15);
    EXPECT_NE(new_x, t1_x);
}

// The time and the voltage are written straight into the set, past move_cursor_to, to get values
// that lie off the screen.
TEST(CursorSet, OffTheGridAtTheEdgeWithItsSide) {
    StateRecord s;
    s.timebase = 10;
    CursorSet cursors = all_shown(1);
    place_default_cursors(cursors, s);
    cursors.time_s[0] = -1.0;  // long before the screen's start
    cursors.volts[1] = 1e3;    // far above
    const CursorPlace t1 = cursor_place(cursors, CursorId::t1, s);
    EXPECT_EQ(t1.off, OffGrid::before);
    EXPECT_EQ(t1.at, kGridLeft);
    const CursorPlace v2 = cursor_place(cursors, CursorId::v2, s);
    // For a voltage cursor, before means above the grid, as smaller rows are higher; for a time
    // cursor it means left of it.
    EXPECT_EQ(v2.off, OffGrid::before);
    EXPECT_EQ(v2.at, kGridTop);
    EXPECT_EQ(cursor_place(cursors, CursorId::v1, s).off, OffGrid::inside);
    // Dragged past the edge, a cursor stops on it.
    move_cursor_to(cursors, CursorId::t2, 1000, s);
    EXPECT_EQ(cursor_place(cursors, CursorId::t2, s).at, kGridRight);
}

// A positive nudge means later or higher. At 2 us between samples three steps add 6 us, and at 200
// mV a division two steps down take off 2 x 8 mV = 16 mV.
TEST(CursorSet, NudgesByOneColumnOrOneTwentyFifthOfADivision) {
    StateRecord s;
    s.timebase = 12;
    s.ch2_vdiv_range = 6;
    s.ch2_vdiv_value = 200;
    CursorSet cursors = all_shown(2);
    place_default_cursors(cursors, s);
    const TimeAxis time = time_axis(s);
    const VoltAxis volts = volt_axis(s, 2);
    const double t = cursors.time_s[0], v = cursors.volts[0];
    nudge_cursor(cursors, CursorId::t1, 3, s);
    EXPECT_NEAR(cursors.time_s[0], t + 3 * time.interval_s, 1e-15);
    nudge_cursor(cursors, CursorId::v1, -2, s);
    EXPECT_NEAR(cursors.volts[0], v - 2 * volts.step_v, 1e-12);
    EXPECT_NEAR(volts.step_v * 25, 0.2, 1e-12);  // 200 mV a division
    // In roll, later is towards column 0 as well.
    s.timebase = 25;
    const TimeAxis roll = time_axis(s);
    cursors.time_s[1] = time_of_column(roll, 100);
    nudge_cursor(cursors, CursorId::t2, 1, s);
    // Column 99 is later than column 100, so a nudge of +1 lowers the column index.
    EXPECT_NEAR(cursors.time_s[1], time_of_column(roll, 99), 1e-12);
}

TEST(FormatSi, PrefixesAndFourDigits) {
    struct Case {
        double value;
        const char* unit;
        const char* text;
    };
    // The prefix has to suit the rounded figure: 0.99999999 V rounds up to 1.000 V and must not
    // come out as 1000 mV. Zero gets neither decimals nor a prefix.
    const Case cases[] = {
        {1.25e-3, "s", "1.250 ms"}, {-0.4, "V", "-400.0 mV"},     {0, "V", "0 V"},
        {2e-9, "s", "2.000 ns"},    {12345.0, "Hz", "12.35 kHz"}, {0.99999999, "V", "1.000 V"},
        {5e-6, "s", "5.000 µs"},    {250e6, "Hz", "250.0 MHz"}};
    for (const Case& c : cases) {
        char text[32];
        format_si(c.value, c.unit, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    // Four bytes hold three characters and the terminator, so "1.500 V" is cut to "1.5" and stays
    // a valid string.
    char tiny[4];
    format_si(1.5, "V", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "1.5");
}

TEST(FormatReadout, NamesEveryFigure) {
    FrameSnapshot frame = ramp_frame();
    CursorSet cursors = all_shown(2);
    place_default_cursors(cursors, frame.state);
    ReadoutText text;
    format_readout(cursor_readout(cursors, frame), text);
    EXPECT_NE(std::string(text.times.data()).find("Δt"), std::string::npos);
    EXPECT_NE(std::string(text.times.data()).find("1/Δt"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that the levels line
    // begins with the channel of the voltage cursors.
    EXPECT_EQ(std::string(text.levels.data()).rfind("CH2", 0), 0u);
    EXPECT_NE(std::string(text.values.data()).find("CH1 @t1"), std::string::npos);
    EXPECT_NE(std::string(text.values.data()).find("CH2 @t1"), std::string::npos)
        << text.values.data();
}

}  // namespace
}  // namespace glintdeck
