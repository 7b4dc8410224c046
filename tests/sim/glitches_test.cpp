// Glitches change the one live frame they are scheduled for, and in the way their kind says.

#include "sim/glitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/simulated_instrument.h"
#include "sim_wire.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

constexpr uint8_t kTop = 80, kBase = 130;  // a pulse from 130 (low) up to 80 (high)

// Pulses of 20 columns every 40, the first cut off by the newest column.
std::vector<uint8_t> square_record() {
    std::vector<uint8_t> record(kSampleRecordSize, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kStoredRowSize; ++c)
            record[r * kSampleRowSize + c] = (c + 10) % 40 < 20 ? kTop : kBase;
    return record;
}

int changed_columns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (int c = 0; c < kStoredRowSize; ++c) n += a[c] != b[c];
    return n;
}

TEST(Glitches, PulseKindsReshapeOneWholePulseOnly) {
    struct Case {
        sim::GlitchKind kind;
        uint8_t new_top;
    };
    for (const Case& k :
         {Case{sim::GlitchKind::runt_pulse, 110}, Case{sim::GlitchKind::missing_cycle, kBase}}) {
        const auto before = square_record();
        auto after = before;
        sim::apply_glitch({.kind = k.kind}, after.data(), 140);
        EXPECT_EQ(changed_columns(before, after), 20) << static_cast<int>(k.kind);
        // The first whole pulse (columns 30..49) changed, in both rows; the cut-off one not.
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(after[r * kSampleRowSize + 30], k.new_top);
            EXPECT_EQ(after[r * kSampleRowSize + 49], k.new_top);
            EXPECT_EQ(after[r * kSampleRowSize + 5], kTop);
            EXPECT_EQ(after[r * kSampleRowSize + 70], kTop);
        }
    }
}

TEST(Glitches, AmplitudeScalesAboutTheZeroLevelAndKeepsNoSample) {
    std::vector<uint8_t> record(kSampleRecordSize, 100);
    record[3] = 0;
    record[4] = 250;
    sim::apply_glitch({.kind = sim::GlitchKind::amplitude, .amplitude_factor = 2.0}, record.data(),
                      120);
    EXPECT_EQ(record[0], 80);   // 20 above zero becomes 40
    EXPECT_EQ(record[3], 0);    // "no sample" stays
    EXPECT_EQ(record[4], 255);  // clipped as the ADC clips
}

TEST(Glitches, ScheduleAppliesEachOnceWhenDueAndRefusesBadChannels) {
    sim::GlitchSchedule schedule;
    EXPECT_FALSE(schedule.add({.channel = 3}));
    ASSERT_TRUE(schedule.add({.at_ms = 1000, .kind = sim::GlitchKind::missing_cycle}));
    ASSERT_TRUE(schedule.add({.at_ms = 3000, .kind = sim::GlitchKind::amplitude, .channel = 2}));
    auto ch1 = square_record(), ch2 = square_record();
    const uint8_t zero[2] = {140, 140};
    EXPECT_EQ(schedule.apply_due(999, ch1.data(), ch2.data(), zero), 0);
    EXPECT_EQ(schedule.apply_due(1500, ch1.data(), ch2.data(), zero), 1);
    EXPECT_EQ(changed_columns(square_record(), ch1), 20);
    EXPECT_EQ(changed_columns(square_record(), ch2), 0);
    EXPECT_EQ(schedule.apply_due(1600, ch1.data(), ch2.data(), zero), 0);
    EXPECT_EQ(schedule.apply_due(3000, ch1.data(), ch2.data(), zero), 1);
    EXPECT_GT(changed_columns(square_record(), ch2), 0);
    EXPECT_EQ(schedule.applied(), 2u);
    EXPECT_EQ(schedule.pending(), 0);
}

// Two instruments of the same seed send the same bytes, but for the one frame the glitch
// went into.
TEST(Glitches, InstrumentSendsTheGlitchInTheFirstLiveFrameAfterItsMoment) {
    test::FakeClock clock_a(0), clock_b(0);
    SimulatedInstrument plain(7, clock_a), faulty(7, clock_b);
    ASSERT_TRUE(faulty.schedule_glitch({.at_ms = 500, .kind = sim::GlitchKind::runt_pulse}));
    std::vector<int> differing;
    for (int i = 0; i < 12; ++i) {
        const uint8_t command = i == 0 ? sim::kGreeting : sim::kPoll;
        const test::Frame a = test::exchange(plain, command, 0, static_cast<uint16_t>(i));
        const test::Frame b = test::exchange(faulty, command, 0, static_cast<uint16_t>(i));
        if (a.bytes != b.bytes) differing.push_back(i);
        clock_a.advance(110);
        clock_b.advance(110);
    }
    // Exchange 5 is the first at 550 ms; it is a sample frame of both channels.
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_GE(differing[0] * 110, 500);
    EXPECT_LT(differing[0] * 110, 500 + 3 * 110);
    EXPECT_EQ(faulty.glitches_applied(), 1u);
}

}  // namespace
}  // namespace glintdeck
