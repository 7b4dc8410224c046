#include "sim/acquisition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sim/front_panel_codes.h"

namespace glintdeck::sim {
namespace {

struct Records {
    uint8_t ch1[kSampleRecordSize] = {};
    uint8_t ch2[kSampleRecordSize] = {};
};

// Power-on: CH1 square 0..200 mV at 100 mV/div with its zero at 102, so its two levels
// are the sample values 102 and 52; 10 us per column, so one 1 ms period is 100 columns.
TEST(Acquisition, SquareWaveSitsOnItsLevelsWithTheRisingEdgeOnTheTriggerColumn) {
    InstrumentModel model;
    Acquisition acq(3);
    Records r;
    ASSERT_EQ(acq.capture_live(model, 1, false, r.ch1, r.ch2), Capture::triggered);
    // Apart from the few columns whose instant falls on a 2 us edge, the wave sits on its
    // two levels.
    const auto on_level =
        std::count_if(r.ch1, r.ch1 + 256, [](uint8_t v) { return v == 52 || v == 102; });
    EXPECT_GE(on_level, 250);
    EXPECT_EQ(*std::min_element(r.ch1, r.ch1 + 256), 52);
    EXPECT_EQ(*std::max_element(r.ch1, r.ch1 + 256), 102);
    // Column 0 is the latest: the wave is high just after the trigger instant (columns
    // below 125) and low before it; the trigger column holds the trigger level itself.
    EXPECT_EQ(r.ch1[125], 77);
    EXPECT_EQ(r.ch1[124], 52);
    EXPECT_EQ(r.ch1[126], 102);
    // Half a period (50 columns) later it falls again.
    EXPECT_EQ(r.ch1[76], 52);
    EXPECT_GT(r.ch1[75], 52);
    EXPECT_LT(r.ch1[75], 102);
    EXPECT_EQ(r.ch1[74], 102);
}

int max_difference(const uint8_t* a, const uint8_t* b) {
    int most = 0;
    for (int i = 0; i < kSampleRecordSize; ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

TEST(Acquisition, TriggeredPictureStandsStillAndAFreeRunningOneWanders) {
    InstrumentModel model;
    Acquisition acq(3);
    Records a, b;
    acq.capture_live(model, 1, false, a.ch1, a.ch2);
    acq.capture_live(model, 2, false, b.ch1, b.ch2);
    // The same picture, only the noise is new (CH1's noise is below one unit).
    EXPECT_LE(max_difference(a.ch1, b.ch1), 1);
    EXPECT_NE(0, std::memcmp(a.ch2, b.ch2, kSampleRecordSize));

    for (int i = 0; i < 4; ++i) model.apply_code(knob_code(kKnobTriggerLevel, 15));
    ASSERT_EQ(acq.capture_live(model, 1, false, a.ch1, a.ch2), Capture::untriggered);
    acq.capture_live(model, 2, false, b.ch1, b.ch2);
    EXPECT_EQ(max_difference(a.ch1, b.ch1), 50);  // an edge moved: a full swing apart

    model.apply_code(kKeyTrigMenu);
    model.apply_code(kKeyF4);  // normal sweep: no trigger, no picture
    EXPECT_EQ(acq.capture_live(model, 3, false, a.ch1, a.ch2), Capture::none);
    EXPECT_EQ(acq.capture_live(model, 3, true, a.ch1, a.ch2), Capture::untriggered);
}

TEST(Acquisition, HorizontalPositionMovesTheTriggerPoint) {
    InstrumentModel model;
    Acquisition acq(3);
    Records r;
    model.apply_code(knob_code(kKnobHorizontalPosition, 10));  // ten columns later
    acq.capture_live(model, 1, false, r.ch1, r.ch2);
    EXPECT_EQ(r.ch1[134], 52);
    EXPECT_EQ(r.ch1[136], 102);
}

TEST(Acquisition, FrontEndClipsWithoutProducingTheNoSampleValue) {
    InstrumentModel model;
    for (int i = 0; i < 2; ++i) model.apply_code(knob_code(kKnobCh1VoltsPerDiv, 15));  // 2 mV/div
    model.apply_code(knob_code(kKnobCh2Position, -15));
    for (int i = 0; i < 6; ++i) model.apply_code(knob_code(kKnobCh2Position, -15));
    Acquisition acq(3);
    Records r;
    acq.capture_live(model, 1, false, r.ch1, r.ch2);
    EXPECT_EQ(*std::min_element(r.ch1, r.ch1 + kSampleRecordSize), 1);
    EXPECT_EQ(std::count(r.ch1, r.ch1 + kSampleRecordSize, 0), 0);
    EXPECT_EQ(*std::max_element(r.ch2, r.ch2 + kSampleRecordSize), 255);
    EXPECT_EQ(std::count(r.ch2, r.ch2 + kSampleRecordSize, 0), 0);
}

TEST(Acquisition, PeakDetectSpansTheColumnAndSamplingTakesTwoInstants) {
    InstrumentModel model;
    for (int i = 0; i < 2; ++i) model.apply_code(knob_code(kKnobTimePerDiv, -1));  // 40 us
    Acquisition acq(3);
    Records sampled, peak;
    acq.capture_live(model, 1, false, sampled.ch1, sampled.ch2);
    model.apply_code(kKeyAcquire);
    model.apply_code(kKeyF1);  // item 1: peak detect
    acq.capture_live(model, 1, false, peak.ch1, peak.ch2);
    auto spread = [](const uint8_t* rec) {
        int sum = 0;
        for (int i = 0; i < 248; ++i) sum += std::abs(rec[i] - rec[256 + i]);
        return sum;
    };
    EXPECT_GT(spread(peak.ch2), spread(sampled.ch2));
}

TEST(Acquisition, RollModeScrollsSingleValuesInFromTheRight) {
    InstrumentModel model;
    for (int i = 0; i < 8; ++i) model.apply_code(knob_code(kKnobTimePerDiv, -1));  // 22: 4 ms
    ASSERT_TRUE(model.roll_mode());
    Acquisition acq(3);
    Records first, second;
    acq.capture_roll(model, 1, first.ch1, first.ch2);
    const int filled = static_cast<int>(
        std::count_if(first.ch1, first.ch1 + 256, [](uint8_t v) { return v != 0; }));
    EXPECT_EQ(filled, 27);  // 110 ms of 4 ms columns
    EXPECT_NE(first.ch1[0], 0);
    EXPECT_EQ(first.ch1[27], 0);
    EXPECT_EQ(0, std::memcmp(first.ch1, first.ch1 + 256, 256));  // rows are equal
    acq.capture_roll(model, 2, second.ch1, second.ch2);
    EXPECT_EQ(0, std::memcmp(second.ch1 + 28, first.ch1, 27));  // moved left by 28 columns
}

}  // namespace
}  // namespace glintdeck::sim
