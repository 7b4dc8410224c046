// Cycles, edges and pulse widths found in single records.
#include "measure/sample_lengths.h"

#include <gtest/gtest.h>

#include "tests/support/param_name.h"
#include "wave_records.h"

namespace glintdeck::test {
namespace {

struct Lengths {
    Cycles cycles;
    uint8_t fall, rise, positive, negative;
};

Lengths measure(const Record& r) {
    uint8_t lo = 255, hi = 0;
    for (int i = 0; i < kMeasuredSamples; ++i) {
        lo = std::min(lo, r[i]);
        hi = std::max(hi, r[i]);
    }
    return {find_cycles(r.data(), lo, hi), fall_time_samples(r.data(), lo, hi),
            rise_time_samples(r.data(), lo, hi), positive_width_samples(r.data(), lo, hi),
            negative_width_samples(r.data(), lo, hi)};
}

TEST(SampleLengths, SquareWaveGivesWholeCyclesWidthsAndOneSampleEdges) {
    // 20 samples high, 30 low, period 50: crossings at 20, 50, 70, 100, ... 220.
    const Lengths l = measure(square_wave(50, 20, 78, 178));
    EXPECT_EQ(l.cycles.count, 4);
    EXPECT_EQ(l.cycles.span, 200);
    EXPECT_EQ(l.positive, 20);
    EXPECT_EQ(l.negative, 30);
    EXPECT_EQ(l.fall, 1);
    EXPECT_EQ(l.rise, 1);
}

TEST(SampleLengths, SingleFallingStepHasAFallTimeOnly) {
    const Lengths l = measure(step_record(100, 78, 178));
    EXPECT_EQ(l.fall, 1);
    EXPECT_EQ(l.rise, 0);
    EXPECT_EQ(l.positive, 0);
    EXPECT_EQ(l.negative, 0);
    EXPECT_EQ(l.cycles.count, 0);
}

TEST(SampleLengths, EdgeTimeRunsFromTheEighthToTheSeventhEighthOfTheRange) {
    // A rising edge (values going down, 8 units a sample) from a flat 178 to a flat 78:
    // range 100, an eighth 12, so the levels are 166 and 90; the ramp has a sample on each.
    Record r = flat_record(78);
    const uint8_t ramp[] = {174, 166, 158, 150, 142, 134,
                            126, 118, 110, 102, 94,  90};  // both ends on a level
    for (int i = 0; i < 100; ++i) r[i] = 178;
    for (int i = 0; i < 12; ++i) r[100 + i] = ramp[i];
    const Lengths l = measure(r);
    EXPECT_EQ(l.rise, 10);  // ten intervals from 166 (index 101) to 90 (index 111)
    EXPECT_EQ(l.fall, 0);
}

// Range 78..178: the levels are 90 and 166, and a sample exactly on a level has reached
// it. Each record's first edge or pulse just touches a level; a later one goes further.
TEST(SampleLengths, ASampleOnALevelHasReachedIt) {
    Record fall = flat_record(178);
    const uint8_t ramp[] = {90, 98, 106, 114, 122, 130, 138, 146, 154, 162, 166, 174};
    for (int i = 0; i < 100; ++i) fall[i] = 78;
    for (int i = 0; i < 12; ++i) fall[100 + i] = ramp[i];
    EXPECT_EQ(measure(fall).fall, 10);  // from 166 (index 110) to 90 (index 100)

    Record positive = flat_record(178);
    for (int i = 40; i < 50; ++i) positive[i] = 90;
    for (int i = 100; i < 120; ++i) positive[i] = 78;
    EXPECT_EQ(measure(positive).positive, 10);

    Record negative = flat_record(78);
    for (int i = 40; i < 50; ++i) negative[i] = 166;
    for (int i = 100; i < 120; ++i) negative[i] = 178;
    EXPECT_EQ(measure(negative).negative, 10);
}

TEST(SampleLengths, CycleCounterNeedsARangeAbove30) {
    EXPECT_EQ(measure(square_wave(50, 25, 100, 130)).cycles.count, 0);
    const Lengths l = measure(square_wave(50, 25, 100, 131));
    EXPECT_EQ(l.cycles.count, 4);
    EXPECT_EQ(l.cycles.span, 200);
}

TEST(SampleLengths, CycleCounterIgnoresNoiseInsideTheHysteresisBand) {
    // mid 128, band 128..133: a wiggle between 129 and 133 changes no state.
    Record r = square_wave(50, 25, 78, 178);
    for (int i = 30; i < 45; ++i) r[i] = i % 2 == 0 ? 129 : 133;
    const Lengths l = measure(r);
    EXPECT_EQ(l.cycles.count, 4);
    EXPECT_EQ(l.cycles.span, 200);
}

// One glitch in the 78/178 square (band 128..133): a sample crosses only when it leaves
// the band, below 128 or above 133, and then counts one cycle more.
struct GlitchCase {
    int index;  // 30 lies in a stretch at 178, 60 in one at 78
    uint8_t value;
    uint8_t cycles;
};

class CycleBand : public ::testing::TestWithParam<GlitchCase> {};

TEST_P(CycleBand, OnlyASampleOutsideTheBandChangesTheState) {
    const GlitchCase& c = GetParam();
    Record r = square_wave(50, 25, 78, 178);
    r[c.index] = c.value;
    EXPECT_EQ(measure(r).cycles.count, c.cycles);
}

INSTANTIATE_TEST_SUITE_P(Edges, CycleBand,
                         ::testing::Values(GlitchCase{30, 128, 4}, GlitchCase{30, 127, 5},
                                           GlitchCase{60, 133, 4}, GlitchCase{60, 134, 5}),
                         [](const auto& info) {
                             return test::param_name("index", info.param.index, "value",
                                                     info.param.value);
                         });

TEST(SampleLengths, CycleCounterNeedsItsFirstCrossingEarlyInTheRecord) {
    // Index 0 is never looked at; the first state must appear by index 100 and the first
    // crossing by index 120.
    Record late_state = flat_record(130);
    for (int i = 101; i < kSampleRecordSize; ++i) late_state[i] = (i / 20) % 2 ? 78 : 178;
    EXPECT_EQ(measure(late_state).cycles.count, 0);

    const Record late_crossing = step_record(121, 78, 178);
    EXPECT_EQ(measure(late_crossing).cycles.count, 0);
}

TEST(SampleLengths, FlatRecordHasNothing) {
    const Lengths l = measure(flat_record(128));
    EXPECT_EQ(l.cycles.count, 0);
    EXPECT_EQ(l.fall + l.rise + l.positive + l.negative, 0);
}

TEST(SampleLengths, SampleExactlyAtTheMiddleCountsInBothWidths) {
    // 78/178 square, mid 128: one sample of each pulse on the middle line.
    Record r = square_wave(50, 20, 78, 178);
    r[60] = 128;  // inside the first negative-to-positive pulse (50..69)
    r[85] = 128;  // inside the following low stretch (70..99)
    const Lengths l = measure(r);
    EXPECT_EQ(l.positive, 20);  // 128 counts as at or above the middle voltage
    EXPECT_EQ(l.negative, 30);  // the first negative pulse is 20..49; 85 lies after it
    Record s = square_wave(50, 20, 78, 178);
    s[30] = 128;  // inside the first negative pulse: still counted
    EXPECT_EQ(measure(s).negative, 30);
    s[30] = 127;  // just above the middle voltage: the pulse ends there, 10 samples wide
    EXPECT_EQ(measure(s).negative, 10);
}

}  // namespace
}  // namespace glintdeck::test
