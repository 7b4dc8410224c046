// The measurement passes of one channel, observed through the readouts they write.
//
// Volts/div is set so that X equals the level (range 6, 25 per division): a voltage
// readout then shows the level in sample units as thousandths, "_ P0 1 0 0 V _" is 100.
#include "measure/measurements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "measure/sample_lengths.h"
#include "measure_bench.h"
#include "readout_text.h"
#include "tests/support/param_name.h"
#include "wave_records.h"

namespace glintdeck::test {
namespace {

// Each test picks what the readout slots measure, loads one sample record per channel, runs passes
// over it and compares the text left in the readout buffers. One pass stands for one frame, and
// averaged values come out on every fourth valid pass, so the pass counts in the tests matter as
// much as the samples. The slots must be set before the passes, because setting them resets the
// measurement state. The buffers start out filled with a sentinel, which is how a test tells a
// slot that was not written from one that was.
class Measurements : public ::testing::Test {
  protected:
    void SetUp() override {
        StateRecord& s = bench->data.state;
        s.ch1_vdiv_range = s.ch2_vdiv_range = 6;
        s.ch1_vdiv_value = s.ch2_vdiv_value = 25;
        s.ch1_position = s.ch2_position = 128;
        s.timebase = 2;  // 1 ns a sample
        fill_with_sentinel(bench->readouts);
    }

    // Slots not given stay unmeasured (type 0).
    void set_slots(std::initializer_list<std::pair<MeasKind, uint8_t>> slots) {
        StateRecord& s = bench->data.state;
        int i = 0;
        for (auto [kind, source] : slots) {
            s.meas_type[i] = static_cast<uint8_t>(kind);
            s.meas_source[i] = source;
            ++i;
        }
        // Clearing the remaining types keeps slots of an earlier setup from being measured. The
        // reset comes last because it derives the slot masks from the types and sources just
        // stored.
        for (; i < kReadoutSlots; ++i) s.meas_type[i] = 0;
        bench->reset();
    }
    void load(int channel, const Record& r) {
        std::memcpy(channel == 1 ? bench->data.ch1_samples : bench->data.ch2_samples, r.data(),
                    r.size());
    }
    // The samples stay as they are between passes, so four passes average four equal frames and
    // give that frame's own value.
    void run(int channel, int passes = 1) {
        for (int i = 0; i < passes; ++i) bench->run(channel);
    }
    std::string text(int channel, int slot) const {
        return slot_text(channel == 1 ? bench->readouts.ch1_readouts : bench->readouts.ch2_readouts,
                         slot);
    }
    // With slot mask 0 no slot is exempt, so a single byte written anywhere in the channel's
    // buffer makes this false.
    bool untouched(int channel) const {
        return sentinel_outside_slots(
            channel == 1 ? bench->readouts.ch1_readouts : bench->readouts.ch2_readouts, 0);
    }
    // Refills only the buffers. The measurement state carries on, so a test can see whether later
    // passes write again.
    void forget_readouts() { fill_with_sentinel(bench->readouts); }

    std::unique_ptr<test::MeasureBench> bench = std::make_unique<test::MeasureBench>();
};

constexpr uint8_t kCh1 = 0, kCh2 = 1;
constexpr const char* kNoValue = "~ ? ? ? _ _ _";

// The record has a period of 50 samples, half of them at 78 and half at 178, around a zero line of
// 128. Smaller samples are higher voltages, so 78 gives the maximum of +50 and 178 the minimum of
// -50. Every sample is 50 away from zero, hence rms 50, and the two halves cancel in the mean.
TEST_F(Measurements, VoltageKindsOfASquareWaveAppearOnTheFourthPass) {
    set_slots({{MeasKind::peak_to_peak, kCh1},
               {MeasKind::maximum, kCh1},
               {MeasKind::minimum, kCh1},
               {MeasKind::rms, kCh1},
               {MeasKind::mean, kCh1}});
    load(1, square_wave(50, 25, 78, 178));
    run(1, 3);
    EXPECT_TRUE(untouched(1));
    run(1);
    EXPECT_EQ(text(1, 0), "_ P0 1 0 0 V _");  // peak-to-peak 100
    EXPECT_EQ(text(1, 1), "_ P0 0 5 0 V _");  // maximum 50 above the zero line
    EXPECT_EQ(text(1, 2), "- P0 0 5 0 V _");  // minimum 50 below it
    EXPECT_EQ(text(1, 3), "_ P0 0 5 0 V _");  // rms 50
    EXPECT_EQ(text(1, 4), "_ P0 0 0 0 V _");  // mean on the zero line
    EXPECT_TRUE(untouched(2));
}

// The first four amplitudes add up to 402, and 402 / 4 = 100.5 shows as 101. The next four add up
// to 241, and 241 / 4 = 60.25 shows as 60. Had the sum not started afresh, all eight would give
// 643 / 8, about 80.
TEST_F(Measurements, VoltageAverageRoundsAndCoversOnlyItsOwnFourFrames) {
    set_slots({{MeasKind::peak_to_peak, kCh1}, {MeasKind::rms, kCh1}});
    const int first[] = {100, 101, 100, 101};  // 100.5 rounds up
    const int second[] = {60, 60, 60, 61};     // 60.25 rounds down, without the first four
    for (int p2p : first) {
        load(1, square_wave(50, 25, 78, static_cast<uint8_t>(78 + p2p)));
        run(1);
    }
    EXPECT_EQ(text(1, 0), "_ P0 1 0 1 V _");
    for (int p2p : second) {
        load(1, square_wave(50, 25, 78, static_cast<uint8_t>(78 + p2p)));
        run(1);
    }
    EXPECT_EQ(text(1, 0), "_ P0 0 6 0 V _");
}

TEST_F(Measurements, RmsTruncatesTheRootOfTheMeanSquare) {
    set_slots({{MeasKind::rms, kCh1}});
    // Deviations 0 and 3 from the zero line in equal shares: mean square 4.5, root 2.12.
    Record r{};
    // Any bytes of the record past kMeasuredSamples stay 0, which is 128 away from the zero line,
    // so including them would push the result well above 2.
    for (int i = 0; i < kMeasuredSamples; ++i) r[i] = i % 2 ? 131 : 128;
    load(1, r);
    run(1, 4);
    EXPECT_EQ(text(1, 0), "_ P0 0 0 2 V _");
}

struct SignCase {
    uint8_t zero;
    uint8_t level;  // every sample
    const char* text;
};

class ZeroLineSign : public Measurements, public ::testing::WithParamInterface<SignCase> {};

// In a flat record maximum, minimum and mean are all the same level, so one text fits all three
// slots. The readout is zero line minus sample: 128 - 129 gives -1 and 255 - 0 gives +255. The
// outer cases need the full span of 255 in both directions, more than a signed byte holds, and a
// difference of zero carries no minus sign.
TEST_P(ZeroLineSign, MaximumMinimumAndMeanAreSignedAgainstTheZeroLine) {
    const SignCase& c = GetParam();
    bench->data.state.ch1_position = c.zero;
    set_slots({{MeasKind::maximum, kCh1}, {MeasKind::minimum, kCh1}, {MeasKind::mean, kCh1}});
    load(1, flat_record(c.level));
    run(1, 4);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(text(1, slot), c.text) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZeroLineSign,
    ::testing::Values(SignCase{128, 128, "_ P0 0 0 0 V _"}, SignCase{128, 129, "- P0 0 0 1 V _"},
                      SignCase{128, 127, "_ P0 0 0 1 V _"}, SignCase{0, 255, "- P0 2 5 5 V _"},
                      SignCase{255, 0, "_ P0 2 5 5 V _"}),
    [](const auto& info) {
        return test::param_name("zero", info.param.zero, "level", info.param.level);
    });

// A flat record has amplitude 0, so no time can be measured. The mark appears on the first pass,
// without waiting for four frames, and the following passes of the same spell leave the buffer
// alone.
TEST_F(Measurements, FlatRecordPutsUpTheNoValueMarkOnceForEveryTimeKind) {
    set_slots({{MeasKind::frequency, kCh1},
               {MeasKind::period, kCh1},
               {MeasKind::fall_time, kCh1},
               {MeasKind::rise_time, kCh1},
               {MeasKind::negative_width, kCh1}});
    load(1, flat_record(120));
    run(1);
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(text(1, slot), kNoValue) << "slot " << slot;
    forget_readouts();
    run(1, 5);
    EXPECT_TRUE(untouched(1));
}

struct GateCase {
    uint8_t amplitude;
    const char* width;      // positive width of 20 samples: 20.5 ns with the rounding 2
    const char* frequency;  // 4 cycles in 200 samples: 20.00 MHz
};

class AmplitudeGate : public Measurements, public ::testing::WithParamInterface<GateCase> {};

// The peak-to-peak value decides which time kinds are measured, and both limits are exclusive. At
// 10 neither width nor frequency has a value, at 11 the width appears, and only at 31 does the
// frequency join it.
TEST_P(AmplitudeGate, TimeKindsNeedMoreThan10AndCyclesMoreThan30) {
    const GateCase& c = GetParam();
    set_slots({{MeasKind::positive_width, kCh1},
               {MeasKind::frequency, kCh1},
               {MeasKind::peak_to_peak, kCh1}});
    load(1, square_wave(50, 20, 78, static_cast<uint8_t>(78 + c.amplitude)));
    // Four passes are needed for the values, while the no-value marks are there from the first.
    run(1, 4);
    EXPECT_EQ(text(1, 0), c.width);
    EXPECT_EQ(text(1, 1), c.frequency);
    EXPECT_NE(text(1, 2).find("V"), std::string::npos);  // voltages are never gated
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, AmplitudeGate,
                         ::testing::Values(GateCase{10, kNoValue, kNoValue},
                                           GateCase{11, "~ L2 P0 5 n s _", kNoValue},
                                           GateCase{20, "~ L2 P0 5 n s _", kNoValue},
                                           GateCase{30, "~ L2 P0 5 n s _", kNoValue},
                                           GateCase{31, "~ L2 P0 5 n s _", "~ L2 P0 0 0 {M} {Hz}"}),
                         [](const auto& info) {
                             return test::param_name("amplitude", info.param.amplitude);
                         });

// The 2 in the sums below is added to the total of four frames before the division by 4, so it
// adds half a sample to each result. An edge of this wave counts as one sample: 1.5 samples of 400
// ns are 0.60 us. The negative width is the rest of the cycle, 50 - 20 = 30 samples.
TEST_F(Measurements, EdgeAndWidthReadoutsOfASquareWave) {
    bench->data.state.timebase = 10;  // 400 ns a sample
    set_slots({{MeasKind::positive_width, kCh1},
               {MeasKind::negative_width, kCh1},
               {MeasKind::fall_time, kCh1},
               {MeasKind::rise_time, kCh1}});
    load(1, square_wave(50, 20, 78, 178));
    run(1, 4);
    EXPECT_EQ(text(1, 0), "~ P8 2 0 u s _");   // (2 + 4 x 20) x 40 / 4: 8.20 us
    EXPECT_EQ(text(1, 1), "~ L1 P2 2 0 u s");  // (2 + 4 x 30) x 40 / 4: 12.20 us
    EXPECT_EQ(text(1, 2), "~ P0 6 0 u s _");   // (2 + 4) x 40 / 4: 0.60 us
    EXPECT_EQ(text(1, 3), "~ P0 6 0 u s _");
}

TEST_F(Measurements, AfterANoValueSpellTheNextValueNeedsFourValidFrames) {
    set_slots({{MeasKind::positive_width, kCh1}});
    load(1, square_wave(50, 30, 78, 178));  // width 30 before the spell
    run(1, 2);
    load(1, flat_record(100));
    run(1);
    EXPECT_EQ(text(1, 0), kNoValue);
    load(1, square_wave(50, 20, 78, 178));
    run(1, 3);
    EXPECT_EQ(text(1, 0), kNoValue);
    run(1);
    EXPECT_EQ(text(1, 0), "~ L2 P0 5 n s _");  // the widths before the spell are gone
}

// The new wave has 25 samples a cycle, and 25 x 400 ns is 10 us or 100 kHz. Cycles of 50 samples
// left in the sums would pull the frequency below 100 kHz and the period above 10 us.
TEST_F(Measurements, CycleSumsAfterANoValueSpellHoldOnlyTheNewFrames) {
    bench->data.state.timebase = 10;
    set_slots({{MeasKind::frequency, kCh1}, {MeasKind::period, kCh1}});
    load(1, square_wave(50, 20, 78, 178));  // 50 samples a cycle before the spell
    run(1, 2);
    load(1, flat_record(100));
    run(1);
    EXPECT_EQ(text(1, 0), kNoValue);
    EXPECT_EQ(text(1, 1), kNoValue);
    load(1, square_wave(25, 10, 78, 178));
    run(1, 4);
    EXPECT_EQ(text(1, 0), "~ L1 L0 P0 0 {k} {Hz}");  // 100.0 kHz: 25 samples a cycle
    EXPECT_EQ(text(1, 1), "~ L1 P0 0 0 u s");        // 10.00 us
}

TEST_F(Measurements, FrequencyAndPeriodOfASquareWave) {
    bench->data.state.timebase = 10;
    set_slots({{MeasKind::frequency, kCh1}, {MeasKind::period, kCh1}});
    load(1, square_wave(50, 20, 78, 178));
    run(1, 4);
    EXPECT_EQ(text(1, 0), "~ L5 P0 0 {k} {Hz} _");  // 50.0 kHz
    EXPECT_EQ(text(1, 1), "~ L2 P0 0 0 u s");       // 20.00 us
    // These fields describe the latest record alone: after four passes the count is still 4, not
    // 16, and the span is 4 cycles of 50 samples.
    EXPECT_EQ(bench->measure.cycle_count, 4);
    EXPECT_EQ(bench->measure.cycle_span, 200);
}

// The crossing count is shared by both channels: a period shown without a frequency for
// its channel must count its own record, not reuse what the other channel left.
TEST_F(Measurements, PeriodAloneCountsItsOwnChannelsCycles) {
    bench->data.state.timebase = 10;
    set_slots({{MeasKind::frequency, kCh2}, {MeasKind::period, kCh1}});
    load(1, square_wave(50, 20, 78, 178));
    load(2, square_wave(25, 10, 78, 178));
    // Channel 2 goes first in every round, so its count is what channel 1 finds. Reusing it would
    // show 25 samples a cycle, 10.00 us, in place of 20.00 us.
    for (int i = 0; i < 4; ++i) {
        run(2);
        run(1);
    }
    EXPECT_EQ(text(2, 0), "~ L1 L0 P0 0 {k} {Hz}");  // 100.0 kHz
    EXPECT_EQ(text(1, 1), "~ L2 P0 0 0 u s");        // 20.00 us
}

// The count is set by the first pass, before any readout is due. A record below the amplitude
// limit must bring it back to 0, so that no stale count outlives the wave it came from.
TEST_F(Measurements, LowAmplitudeClearsTheSharedCycleCount) {
    set_slots({{MeasKind::period, kCh1}});
    load(1, square_wave(50, 20, 78, 178));
    run(1);
    EXPECT_EQ(bench->measure.cycle_count, 4);
    load(1, flat_record(90));
    run(1);
    EXPECT_EQ(bench->measure.cycle_count, 0);
    EXPECT_EQ(text(1, 0), kNoValue);
}

// Bit n of a kind's mask stands for slot n. Kind 8 sits in slots 0 and 2 for channel 1, giving
// 0b101, and in slot 1 for channel 2, giving 0b010.
TEST_F(Measurements, SlotsSelectKindAndChannel) {
    StateRecord& s = bench->data.state;
    const uint8_t types[] = {8, 8, 8, 12, 0};
    const uint8_t sources[] = {0, 1, 0, 0, 0};
    std::memcpy(s.meas_type, types, 5);
    std::memcpy(s.meas_source, sources, 5);
    bench->reset();
    EXPECT_EQ(bench->measure.ch1.mask(MeasKind::peak_to_peak), 0b101);
    EXPECT_EQ(bench->measure.ch2.mask(MeasKind::peak_to_peak), 0b010);

    s.meas_type[1] = 3;
    s.meas_source[1] = 2;  // not a channel
    s.meas_type[3] = 11;
    s.meas_source[3] = 1;
    bench->reset();
    // The reset must also drop bits of the earlier selection: slot 1 now names no channel and slot
    // 3 has moved to channel 2. Code 0 is included because an unmeasured slot, such as slot 4,
    // must not set a bit either.
    for (int code = 0; code <= kMeasKindCount; ++code) {
        const uint8_t ch1 = code == 8 ? 0b101 : 0;
        const uint8_t ch2 = code == 11 ? 0b1000 : 0;
        EXPECT_EQ(bench->measure.ch1.kind_mask[code], ch1) << "kind " << code;
        EXPECT_EQ(bench->measure.ch2.kind_mask[code], ch2) << "kind " << code;
    }

    load(1, square_wave(50, 25, 78, 178));
    load(2, square_wave(50, 25, 78, 178));
    run(1, 4);
    run(2, 4);
    EXPECT_EQ(text(1, 0), "_ P0 1 0 0 V _");
    EXPECT_EQ(text(1, 2), text(1, 0));  // two slots of one kind show the same text
    // Only the selected slots may differ from the sentinel, so a write that spills into a
    // neighbouring slot fails here.
    EXPECT_TRUE(sentinel_outside_slots(bench->readouts.ch1_readouts, 0b101));
    EXPECT_EQ(text(2, 3), "- P0 0 5 0 V _");
    EXPECT_TRUE(sentinel_outside_slots(bench->readouts.ch2_readouts, 0b1000));
}

// Two frames are already summed when the reset comes. Without it the second of the next three
// passes would be the fourth frame and write the readouts, so an untouched buffer shows that the
// count began again.
TEST_F(Measurements, ResetStartsEveryAverageAgain) {
    set_slots({{MeasKind::peak_to_peak, kCh1}, {MeasKind::fall_time, kCh1}});
    load(1, square_wave(50, 20, 78, 178));
    run(1, 2);
    bench->reset();
    run(1, 3);
    EXPECT_TRUE(untouched(1));
    run(1);
    EXPECT_EQ(text(1, 0), "_ P0 1 0 0 V _");
    EXPECT_EQ(text(1, 1), "~ P1 5 n s _ _");  // (2 + 4) x 10 / 4: 1.5 ns
}

TEST_F(Measurements, UnknownChannelMeasuresNothing) {
    set_slots({{MeasKind::peak_to_peak, kCh1}, {MeasKind::fall_time, kCh2}});
    // The bench hands over channel 2's samples for any number other than 1, so it is the
    // measurement code that has to turn 0 and 3 away. Eight passes are twice what an average needs
    // to appear.
    for (int channel : {0, 3}) run(channel, 8);
    EXPECT_TRUE(untouched(1));
    EXPECT_TRUE(untouched(2));
}

}  // namespace
}  // namespace glintdeck::test
