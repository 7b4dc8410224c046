/*
 * Sends front-panel codes to a simulated instrument's model and checks the state that results.
 * Most tests build a fresh model at power-on, pass key and knob codes to apply_code, and read the
 * outcome from record(), slot() or an accessor. The scale, knob-decoding and pulse-width functions
 * are also checked on their own against tables. Codes act on the page and modes left by earlier
 * codes, so their order within a test matters. take_record() and take_slots_changed() use up what
 * they report, so each call also changes what the next one sees.
 */
#include "sim/instrument_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/front_panel_codes.h"
#include "sim/scales.h"
#include "tests/support/param_name.h"

namespace glintdeck::sim {
namespace {

// One row of the 1-2-5 table. The value holds the three displayed digits without their decimal
// point, so the same number means different voltages in different ranges: 200 is 2.00 mV in range
// 1 but 20.0 mV in range 4.
struct RangeCase {
    int range;
    uint16_t value;
    int32_t microvolts;
};

class VoltsPerDivSteps : public ::testing::TestWithParam<RangeCase> {};

// The value reads as the status line formats it: ranges 1..2 as x.xx mV, 3..5 as xx.x mV,
// 6..8 as xxx mV, 9..11 as x.xx V.
TEST_P(VoltsPerDivSteps, FollowOneTwoFive) {
    const RangeCase c = GetParam();
    const VoltsPerDiv v = volts_per_div(c.range);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.alt, 0);
    EXPECT_EQ(v.microvolts, c.microvolts);
}

// The last argument turns each range into the test's name suffix. GoogleTest needs these suffixes
// to be unique within the suite, and the range number is, while values such as 200 repeat.
INSTANTIATE_TEST_SUITE_P(
    AllRanges, VoltsPerDivSteps,
    ::testing::Values(RangeCase{1, 200, 2'000}, RangeCase{2, 500, 5'000}, RangeCase{3, 100, 10'000},
                      RangeCase{4, 200, 20'000}, RangeCase{5, 500, 50'000},
                      RangeCase{6, 100, 100'000}, RangeCase{7, 200, 200'000},
                      RangeCase{8, 500, 500'000}, RangeCase{9, 100, 1'000'000},
                      RangeCase{10, 200, 2'000'000}, RangeCase{11, 500, 5'000'000}),
    [](const auto& info) { return test::param_name("range", info.param.range); });

// These codes fit a layout with the knob in the top three bits and the step plus 16 in the low
// five. 191 is 5 * 32 + 31, so knob field 5 and step 15; 225 is 7 * 32 + 1, so step -15; 48 is 32
// + 16, so step 0.
TEST(KnobCodes, DecodeKnobAndStep) {
    EXPECT_EQ(decode_knob(48).knob, kKnobCh1Position);
    EXPECT_EQ(decode_knob(48).step, 0);
    EXPECT_EQ(decode_knob(191).knob, kKnobCh1VoltsPerDiv);
    EXPECT_EQ(decode_knob(191).step, 15);
    EXPECT_EQ(decode_knob(225).knob, kKnobTimePerDiv);
    EXPECT_EQ(decode_knob(225).step, -15);
    // Either field being zero rules a code out as a knob: 26 and 31 have no knob bits, while 32,
    // 64, 96 and 224 have empty step bits, which would otherwise read as -16.
    for (uint8_t not_a_step : {0, 26, 31, 32, 64, 96, 224}) {
        EXPECT_EQ(decode_knob(not_a_step).knob, kKnobNone) << int(not_a_step);
    }
}

TEST(VoltsPerDivKnob, WalksTheRangesAndKeepsTheRecordConsistent) {
    InstrumentModel m;
    // CH1 starts in range 6, so five steps reach range 11 and the other fifteen must be held there
    // instead of wrapping or running past the table.
    for (int i = 0; i < 20; ++i) m.apply_code(knob_code(kKnobCh1VoltsPerDiv, -1));
    EXPECT_EQ(m.record().ch1_vdiv_range, 11);
    EXPECT_EQ(m.record().ch1_vdiv_value, 500);
    // Sensitivity counts in units of 100 uV here: 5 V/div is 5,000,000 uV, hence 50000.
    EXPECT_EQ(m.record().ch1_sensitivity, 50000);
    // A single code can carry many steps. Ten of these fifteen lead from range 11 down to 1 and
    // the surplus is dropped.
    m.apply_code(knob_code(kKnobCh1VoltsPerDiv, 15));
    EXPECT_EQ(m.record().ch1_vdiv_range, 1);
    EXPECT_EQ(m.record().ch1_vdiv_value, 200);
    EXPECT_LT(m.record().ch1_sensitivity, 200);  // the 2 mV range is bandwidth-limited
    EXPECT_EQ(m.record().ch2_vdiv_range, 6);     // the other channel is untouched
}

struct ScaleStepCase {
    bool fine;
    VerticalScale from;
    int step;
    VerticalScale to;
};

// Clockwise (positive) is smaller. Fine steps walk the status line's number across the
// ranges; a coarse step from a fine setting first lands on the 1-2-5 value next to it.
TEST(VoltsPerDivKnob, CoarseAndFineStepsCrossTheRangesAndStopAtTheEnds) {
    // Ranges are joined by voltage, not by number: one fine step below 100 mV (6/100) is 99.9 mV
    // (5/999), and one above 4.99 V (10/499) is 5.00 V (11/500). A coarse step from 99.0 mV goes
    // to 50.0 mV or to 100 mV depending on its sign. Range 11 holds the single value 500, so both
    // kinds of step stop there.
    const ScaleStepCase cases[] = {
        {true, {6, 100}, 1, {5, 999}},    {true, {5, 999}, -1, {6, 100}},
        {true, {2, 500}, 1, {1, 499}},    {true, {10, 499}, -1, {11, 500}},
        {true, {6, 150}, -3, {6, 153}},   {true, {1, 200}, 1, {1, 200}},
        {true, {11, 500}, -1, {11, 500}}, {false, {5, 990}, 1, {5, 500}},
        {false, {5, 990}, -1, {6, 100}},  {false, {6, 100}, 2, {4, 200}},
        {false, {1, 200}, 1, {1, 200}},   {false, {11, 500}, -1, {11, 500}},
    };
    for (const ScaleStepCase& c : cases) {
        const VerticalScale s = c.fine ? fine_step(c.from, c.step) : coarse_step(c.from, c.step);
        EXPECT_EQ(s.range, c.to.range) << int(c.from.range) << "/" << c.from.value;
        EXPECT_EQ(s.value, c.to.value) << int(c.from.range) << "/" << c.from.value;
    }
    // One count is worth 100 uV in range 5 and 10 uV in range 1, so the conversion has to use the
    // range as well as the number.
    EXPECT_EQ(microvolts_of({5, 999}), 99'900);
    EXPECT_EQ(microvolts_of({1, 499}), 4'990);
}

TEST(VoltsPerDivKnob, FineOnTheChannelPageStepsTheNumber) {
    InstrumentModel m;
    m.apply_code(kKeyF3);  // CH1 page: fine
    EXPECT_EQ(m.record().ch1_menu[2], 1);
    // 100 mV less one fine step is 99.9 mV, which needs range 5 to keep three digits.
    m.apply_code(knob_code(kKnobCh1VoltsPerDiv, 1));
    EXPECT_EQ(m.record().ch1_vdiv_range, 5);
    EXPECT_EQ(m.record().ch1_vdiv_value, 999);
    EXPECT_EQ(m.record().ch1_sensitivity, 999);
    // Two knob steps at five counts each take 999 down to 989.
    m.apply_code(kKeyShiftGears);  // five units a step
    m.apply_code(knob_code(kKnobCh1VoltsPerDiv, 2));
    EXPECT_EQ(m.record().ch1_vdiv_value, 989);
    // The fast gear has not been switched back by its key, yet the coarse knob still moves one
    // place per step: five places up from 98.9 mV would end in range 10, not 6.
    m.apply_code(kKeyF3);  // coarse again: the next 1-2-5 value
    m.apply_code(knob_code(kKnobCh1VoltsPerDiv, -1));
    EXPECT_EQ(m.record().ch1_vdiv_range, 6);
    EXPECT_EQ(m.record().ch1_vdiv_value, 100);
    EXPECT_EQ(m.record().ch2_vdiv_value, 100);  // the other channel is untouched
}

// The set time as the trigger page shows it (range 1 in ns, 4 in us, 6 as xx.x ms, 8 as
// x.xx s) against pulse widths either side of it, by condition <, >, =, !=.
TEST(PulseTrigger, FiresOnlyForWidthsThatMeetTheCondition) {
    // Equality has a tolerance. Against 50.0 ms, a width of 52.4 ms counts as equal and 52.6 ms
    // does not, which puts the limit at about 5 percent, or 2.5 ms. The last condition is the
    // exact opposite, so 52.6 ms fires it and 50 ms does not.
    const struct {
        uint8_t condition, range;
        uint16_t value;
        double width;
        bool fires;
    } cases[] = {
        {0, 4, 500, 499e-6, true},  {0, 4, 500, 501e-6, false}, {1, 4, 500, 501e-6, true},
        {1, 4, 500, 499e-6, false}, {2, 6, 500, 0.0524, true},  {2, 6, 500, 0.0526, false},
        {3, 6, 500, 0.0526, true},  {3, 6, 500, 0.05, false},   {0, 1, 50, 40e-9, true},
        {0, 1, 50, 60e-9, false},   {1, 8, 150, 1.6, true},     {1, 8, 150, 1.4, false},
    };
    for (const auto& c : cases) {
        StateRecord r;
        r.trig_type = 1;
        // Row 1 of trig_params belongs to the pulse trigger, matching trig_type 1, and its entry 3
        // holds the condition.
        r.trig_params[1][3] = c.condition;
        r.trig_time_range = c.range;
        r.trig_time_value = c.value;
        EXPECT_EQ(pulse_width_qualifies(r, c.width), c.fires)
            << int(c.condition) << " " << int(c.range) << "/" << c.value << " " << c.width;
        r.trig_type = 0;  // an edge trigger has no width condition
        EXPECT_TRUE(pulse_width_qualifies(r, c.width));
    }
}

TEST(TimePerDivKnob, ClampsAtBothEndsAndStopsAtTheSpectrumLimit) {
    InstrumentModel m;
    // The power-on timebase is 14, so the first turn already reaches 0 and the second checks that
    // it stays there. Three turns of -15 would then lead to 45, and are held at 30.
    m.apply_code(knob_code(kKnobTimePerDiv, 15));
    m.apply_code(knob_code(kKnobTimePerDiv, 15));
    EXPECT_EQ(m.record().timebase, 0);
    for (int i = 0; i < 3; ++i) m.apply_code(knob_code(kKnobTimePerDiv, -15));
    EXPECT_EQ(m.record().timebase, 30);
    EXPECT_TRUE(m.roll_mode());
    // Choosing the FFT spectrum of CH1 (operation 3) leaves roll mode for the slowest timebase
    // that has spectrum data.
    m.apply_code(kKeyMathMenu);
    // Each press moves the operation on by one, so three presses reach operation 3 from the
    // power-on operation 0.
    for (int i = 0; i < 3; ++i) m.apply_code(kKeyF2);
    EXPECT_FALSE(m.spectrum_on());  // the operation is chosen but math is still off
    m.apply_code(kKeyF1);
    EXPECT_TRUE(m.spectrum_on());
    EXPECT_EQ(m.record().timebase, 20);
    // Timebase 20 is the slowest with spectrum data, so while the spectrum is on the knob cannot
    // turn past it, although 30 is allowed otherwise.
    m.apply_code(knob_code(kKnobTimePerDiv, -5));
    EXPECT_EQ(m.record().timebase, 20);
}

struct PageCase {
    uint8_t key;
    uint8_t menu_id;
};

class MenuKeys : public ::testing::TestWithParam<PageCase> {};

TEST_P(MenuKeys, OpenTheirPage) {
    InstrumentModel m;
    m.apply_code(GetParam().key);
    EXPECT_EQ(m.record().menu_id, GetParam().menu_id);
}

// CH1's key is absent because the model powers on with the CH1 page already open, so pressing it
// could not show a page being opened. The next test covers that key.
INSTANTIATE_TEST_SUITE_P(AllPages, MenuKeys,
                         ::testing::Values(PageCase{kKeyMathMenu, 6}, PageCase{kKeyCh2Menu, 7},
                                           PageCase{kKeyDisplay, 15}, PageCase{kKeyAcquire, 17},
                                           PageCase{kKeyWaveform, 21}, PageCase{kKeySetup, 22},
                                           PageCase{kKeyTrigMenu, 13}, PageCase{kKeyMeasure, 116}),
                         [](const auto& info) {
                             return test::param_name("key", info.param.key, "menu",
                                                     info.param.menu_id);
                         });

// A plain TEST may share the fixture's name because the parameterised tests run under the prefixed
// suite name AllPages/MenuKeys.
TEST(MenuKeys, MeasureTogglesBetweenTypesAndSourcesAndChannelMenuSwitchesOff) {
    InstrumentModel m;
    m.apply_code(kKeyMeasure);
    m.apply_code(kKeyMeasure);
    EXPECT_EQ(m.record().menu_id, 216);
    m.apply_code(kKeyMeasure);
    EXPECT_EQ(m.record().menu_id, 116);

    EXPECT_EQ(m.record().ch1_on, 1);
    m.apply_code(kKeyCh1Menu);  // opens the page, channel stays on
    EXPECT_EQ(m.record().ch1_on, 1);
    m.apply_code(kKeyCh1Menu);  // on its own page: off
    EXPECT_EQ(m.record().ch1_on, 0);
    // The CH1 page is still open with its channel off, so this press toggles the channel rather
    // than opening a page.
    m.apply_code(kKeyCh1Menu);
    EXPECT_EQ(m.record().ch1_on, 1);
}

TEST(SoftKeys, StepTheItemsOfThePageOnShow) {
    InstrumentModel m;
    m.apply_code(kKeyF4);  // CH1 page: probe x1 -> x10
    EXPECT_EQ(m.record().ch1_menu[3], 1);
    EXPECT_EQ(m.record().ch1_menu[0], 1);  // coupling AC, DC, ground: DC at power-on
    // Items step cyclically: coupling goes from 1 to 2, then wraps to 0.
    m.apply_code(kKeyF1);
    EXPECT_EQ(m.record().ch1_menu[0], 2);
    m.apply_code(kKeyF1);
    EXPECT_EQ(m.record().ch1_menu[0], 0);

    m.apply_code(kKeyTrigMenu);
    // F1 steps the trigger type on this page, so F2 reaches entry 0 of the current type's row,
    // here row 0 for the edge trigger. trig_channel must follow the source.
    m.apply_code(kKeyF2);  // source CH1 -> CH2
    EXPECT_EQ(m.record().trig_params[0][0], 1);
    EXPECT_EQ(m.record().trig_channel, 1);
    m.apply_code(kKeyF2);  // -> EXT: no channel carries the level marker
    EXPECT_EQ(m.record().trig_channel, 2);

    m.apply_code(kKeyMeasure);
    m.apply_code(kKeyF3);
    EXPECT_EQ(m.record().meas_type[2], 1);
    // The second press switches from types to sources, so the same F3 now changes another array at
    // the same index 2.
    m.apply_code(kKeyMeasure);
    m.apply_code(kKeyF3);
    EXPECT_EQ(m.record().meas_source[2], 1);

    // Acquire page items as the page highlights them: bit 7 peak detect, bits 2..7 clear
    // sample, bit 6 averaging; bits 0..1 the count.
    m.apply_code(kKeyAcquire);
    EXPECT_EQ(m.acquire_kind(), AcquireKind::sample);
    EXPECT_EQ(m.record().acquire_mode, 0x00);
    m.apply_code(kKeyF1);
    EXPECT_EQ(m.acquire_kind(), AcquireKind::peak_detect);
    EXPECT_EQ(m.record().acquire_mode, 0x80);
    m.apply_code(kKeyF4);  // averaging replaces peak detect
    m.apply_code(kKeyF3);  // next count
    EXPECT_EQ(m.acquire_kind(), AcquireKind::average);
    // 0x40 is the averaging bit and the low bits hold count index 1, which stands for 16 averages.
    // If peak detect had not been cleared, the byte would be 0xC1.
    EXPECT_EQ(m.record().acquire_mode, 0x41);
    EXPECT_EQ(m.average_count(), 16);
    m.apply_code(kKeyF2);  // sample, the count kept
    EXPECT_EQ(m.acquire_kind(), AcquireKind::sample);
    EXPECT_EQ(m.record().acquire_mode, 0x01);
    m.apply_code(kKeyF4);
    m.apply_code(kKeyF4);  // averaging off again
    EXPECT_EQ(m.record().acquire_mode, 0x01);

    m.apply_code(kKeyDisplay);
    m.apply_code(kKeyF2);
    EXPECT_EQ(m.record().xy_mode, 1);
}

TEST(SaveRecall, SavesTheShownRecordsWithFeedbackAndRecallsTheSettings) {
    InstrumentModel m;
    uint8_t ch1[kSampleRecordSize], ch2[kSampleRecordSize];
    // The two ramps run in opposite directions, so swapped channels would show. The cast wraps
    // modulo 256: at i = 266, 255 - i is -11 and is stored as 245.
    for (int i = 0; i < kSampleRecordSize; ++i) {
        ch1[i] = static_cast<uint8_t>(i);
        ch2[i] = static_cast<uint8_t>(255 - i);
    }
    // A save copies the records last handed over here, so this has to come before the save key.
    m.remember_records(ch1, ch2);
    m.apply_code(kKeySetup);
    m.apply_code(kKeyPlus);  // second page: slots 6..10
    m.apply_code(kKeyF2);    // save slot 7
    // Slots are numbered from 1 on the page but indexed from 0: F2 on the second page is slot 5 +
    // 2 = 7, index 6.
    const StoredSlot& s = m.slot(6);
    ASSERT_TRUE(s.filled);
    EXPECT_EQ(s.ch1[kStoredEmptyFlag], 0);
    EXPECT_EQ(s.ch1[0], 0);
    EXPECT_EQ(s.ch1[247], 247);         // the marker row is the last column of row 1
    EXPECT_EQ(s.ch1[248], 256 & 0xFF);  // row 2 starts at 248
    // Each 256-column row is stored without its last 8 columns, so stored index 248 + 10 comes
    // from record index 256 + 10.
    EXPECT_EQ(s.ch2[248 + 10], 255 - (256 + 10) % 256);
    EXPECT_TRUE(m.take_slots_changed());
    EXPECT_EQ(m.record().ref_shown[6], 1);
    // The mark is the number of the soft key that acted, here F2, not the slot number.
    EXPECT_EQ(m.take_record().menu_mark, 2);
    EXPECT_EQ(m.take_record().menu_mark, 0);  // feedback is one-shot

    // Moves the timebase from 14 to 11, so that the recall has a changed setting to restore.
    m.apply_code(knob_code(kKnobTimePerDiv, 3));
    m.apply_code(kKeyShift);  // recall
    EXPECT_EQ(m.record().slot_page_mode, 1);
    m.apply_code(kKeyF2);
    EXPECT_EQ(m.record().timebase, 14);
    EXPECT_EQ(m.take_record().menu_mark, 2);
    m.apply_code(kKeyF1);  // slot 6 is empty: nothing to recall, no mark
    EXPECT_EQ(m.take_record().menu_mark, 0);
}

TEST(HorizontalPosition, StepsOneColumnAndEncodesSignCoarseAndFine) {
    InstrumentModel m;
    m.apply_code(knob_code(kKnobTimePerDiv, 14));  // timebase 0: 0.2 ns per column
    ASSERT_EQ(m.record().timebase, 0);
    m.apply_code(knob_code(kKnobHorizontalPosition, -3));
    // Three columns at 0.2 ns each are 0.6 ns, or 6 tenths. The record keeps the sign apart from
    // the magnitude.
    EXPECT_EQ(m.hpos_tenth_ns(), -6);
    EXPECT_EQ(m.record().hpos_positive, 0);
    EXPECT_EQ(m.record().hpos_fine_positive, 0);
    EXPECT_EQ(m.record().hpos_coarse, 0u);
    EXPECT_EQ(m.record().hpos_fine, 6);
    m.apply_code(kKeyShiftGears);
    m.apply_code(knob_code(kKnobHorizontalPosition, 15));  // 75 columns = 15 ns
    // 75 columns add 150 tenths to the earlier -6. The magnitude is split in units of 40 tenths:
    // 144 = 3 * 40 + 24, hence coarse 3 and fine 24.
    EXPECT_EQ(m.hpos_tenth_ns(), 144);
    EXPECT_EQ(m.record().hpos_positive, 1);
    EXPECT_EQ(m.record().hpos_coarse, 3u);
    EXPECT_EQ(m.record().hpos_fine, 24);
    // Never further right than the window's right edge.
    for (int i = 0; i < 10; ++i) m.apply_code(knob_code(kKnobHorizontalPosition, -15));
    EXPECT_EQ(m.hpos_tenth_ns(), -125 * 2);
}

TEST(TriggerLevel, StaysAtItsVoltageWhenTheTraceMoves) {
    InstrumentModel m;
    const int before = m.record().ch1_trig_level;
    // A division is 25 units and smaller values lie higher on the screen, so a level above zero is
    // subtracted from the zero position.
    EXPECT_EQ(before, 102 - 25);  // 100 mV at 100 mV/div above the zero level at 102
    m.apply_code(knob_code(kKnobCh1Position, 10));
    EXPECT_EQ(m.record().ch1_position, 92);
    EXPECT_EQ(m.record().ch1_trig_level, before - 10);
    // Four units at 100 mV/div are 16 mV, which raises the level from 100 mV to 116 mV.
    m.apply_code(knob_code(kKnobTriggerLevel, 4));
    EXPECT_EQ(m.record().ch1_trig_level, before - 14);
    // 116 mV at 200 mV/div is 14.5 units above the zero level.
    m.apply_code(knob_code(kKnobCh1VoltsPerDiv, -1));
    // The half unit is dropped: 14.5 becomes 14, giving 78.
    EXPECT_EQ(m.record().ch1_trig_level, 92 - 14);
    m.apply_code(kKeySetTo50);
    EXPECT_EQ(m.trig_level_uv(0), 100'000);
}

TEST(RunControl, RunStopSingleAndTheGridLabel) {
    InstrumentModel m;
    m.set_triggered(true);
    EXPECT_EQ(m.record().display_kind, 8);  // "Trig'd"
    m.set_triggered(false);
    EXPECT_EQ(m.record().display_kind, 7);  // "Wait"
    m.apply_code(kKeyRunStop);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.record().display_kind, 3);  // "Stop"
    // Arming a single capture also restarts a stopped instrument. finish_single_capture() then has
    // to clear both the armed and the running state.
    m.apply_code(kKeySingleSeq);
    EXPECT_TRUE(m.single_armed());
    EXPECT_TRUE(m.running());
    EXPECT_EQ(m.record().display_kind, 4);  // "Single"
    m.finish_single_capture();
    EXPECT_FALSE(m.running());
    EXPECT_FALSE(m.single_armed());
    EXPECT_EQ(m.record().display_kind, 3);
    m.apply_code(kKeyRunStop);
    // Eight steps take the timebase from 14 to 22, where roll mode applies and its label replaces
    // the trigger state.
    for (int i = 0; i < 8; ++i) m.apply_code(knob_code(kKnobTimePerDiv, -1));
    EXPECT_EQ(m.record().display_kind, 1);  // "Scan"
}

// Key sequences from power-on and the one value each must leave behind.
struct KeyEffectCase {
    // Used directly as the GoogleTest name suffix, so it must be unique and contain no spaces or
    // punctuation.
    const char* name;
    std::vector<uint8_t> codes;
    // A plain function pointer lets one table check different parts of the model. The small
    // functions below all share this signature.
    int (*observe)(const InstrumentModel&);
    int expected;
};

class KeyEffects : public ::testing::TestWithParam<KeyEffectCase> {};

TEST_P(KeyEffects, LeaveTheirValue) {
    InstrumentModel m;
    for (uint8_t code : GetParam().codes) m.apply_code(code);
    EXPECT_EQ(GetParam().observe(m), GetParam().expected);
}

// Returns the whole byte. Bit 7 is set while math is off, so 0x80 is the power-on operation
// switched off and 0x00 is the same operation switched on.
int math_mode(const InstrumentModel& m) {
    return m.record().math_mode;
}
int fft_zoom(const InstrumentModel& m) {
    return m.record().fft_zoom;
}
int average_count(const InstrumentModel& m) {
    return m.average_count();
}
int hpos(const InstrumentModel& m) {
    return static_cast<int>(m.hpos_tenth_ns());
}

// Math is switched on first here and the operation stepped to 3 afterwards, the reverse of the
// order in the timebase test.
const std::vector<uint8_t> kSpectrumOfCh1 = {kKeyMathMenu, kKeyF1, kKeyF2, kKeyF2, kKeyF2};
const std::vector<uint8_t> kAverage16 = {kKeyAcquire, kKeyF4, kKeyF3};  // average, next count

// Takes the first list by value and appends to that copy, so the shared sequences stay unchanged
// for the other cases.
std::vector<uint8_t> then(std::vector<uint8_t> first, const std::vector<uint8_t>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEffects,
    ::testing::Values(
        KeyEffectCase{"MathMenuFromAnotherPageOnlyOpensIt", {kKeyMathMenu}, math_mode, 0x80},
        KeyEffectCase{
            "MathMenuOnTheMathPageSwitchesMathOn", {kKeyMathMenu, kKeyMathMenu}, math_mode, 0x00},
        KeyEffectCase{"SpectrumZoomSteps1To2", then(kSpectrumOfCh1, {kKeyF5}), fft_zoom, 2},
        KeyEffectCase{"SpectrumZoomSteps2To5", then(kSpectrumOfCh1, {kKeyF5, kKeyF5}), fft_zoom, 5},
        KeyEffectCase{"SpectrumZoomSteps5To1", then(kSpectrumOfCh1, {kKeyF5, kKeyF5, kKeyF5}),
                      fft_zoom, 1},
        KeyEffectCase{"PlusRaisesTheAverageCount", then(kAverage16, {kKeyPlus}), average_count, 64},
        KeyEffectCase{"MinusLowersTheAverageCount", then(kAverage16, {kKeyMinus}), average_count,
                      4},
        KeyEffectCase{"HorizontalKnobDoesNothingInRollMode",
                      {knob_code(kKnobTimePerDiv, -8), knob_code(kKnobHorizontalPosition, 5)},
                      hpos,
                      0}),
    [](const auto& info) { return info.param.name; });

TEST(Reference, ShiftAndASoftKeyEraseAFilledSlot) {
    InstrumentModel m;
    const uint8_t records[kSampleRecordSize] = {90};
    m.remember_records(records, records);
    m.apply_code(kKeySetup);
    m.apply_code(kKeyF3);  // save slot 3
    // Uses up the change flag from the save, and the next line uses up its mark. Left in place,
    // the mark 3 from saving with F3 could satisfy the erase check at the end.
    ASSERT_TRUE(m.take_slots_changed());
    m.take_record();
    m.apply_code(kKeyWaveform);
    m.apply_code(kKeyF3);  // without SHIFT: only hidden
    EXPECT_TRUE(m.slot(2).filled);
    EXPECT_EQ(m.record().ref_shown[2], 0);
    EXPECT_FALSE(m.take_slots_changed());

    // SHIFT changes what the next soft key does on this page: F3 now erases slot 3 even though it
    // is already hidden.
    m.apply_code(kKeyShift);
    m.apply_code(kKeyF3);
    EXPECT_FALSE(m.slot(2).filled);
    EXPECT_TRUE(m.take_slots_changed());  // the instrument resends the slots
    EXPECT_EQ(m.take_record().menu_mark, 3);
}

TEST(PlusMinus, AdjustThePulseTimeAcrossItsRanges) {
    InstrumentModel m;
    m.apply_code(kKeyTrigMenu);
    m.apply_code(kKeyF1);  // pulse trigger
    ASSERT_EQ(m.record().trig_type, 1);
    // Each repeat code adds 10 ns to the power-on 50 ns. At 1000 ns the three digits of range 1 no
    // longer suffice, so the time moves to range 2 as 1.00 us.
    for (int i = 0; i < 95; ++i) m.apply_code(kKeyPlusRepeat);  // 50 + 950 ns
    EXPECT_EQ(m.record().trig_time_range, 2);
    EXPECT_EQ(m.record().trig_time_value, 100);  // 1.00 us
    // A single press steps by one unit of the range it lands in: 1.00 us becomes 999 ns, not 0.99
    // us.
    m.apply_code(kKeyMinus);
    EXPECT_EQ(m.record().trig_time_range, 1);
    EXPECT_EQ(m.record().trig_time_value, 999);
}

}  // namespace
}  // namespace glintdeck::sim
