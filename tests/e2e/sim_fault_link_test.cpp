// Faults scheduled for the simulated instrument, behind the real link on a fake clock: a
// stall or noise keeps the link's mode but shows as "no answer" after three seconds, an
// unplugged cable goes offline, and plugging back in brings the answers back.
#include <gtest/gtest.h>

#include "link/usb_link.h"
#include "sim/fault_schedule.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

struct FaultCase {
    const char* schedule;
    int32_t mode_in_fault;  // the indicators' mode 6 s after the start
    bool stalled_in_fault;  // "no answer for N s" then
};

class SimFaults : public testing::TestWithParam<FaultCase> {
  protected:
    int32_t mode() const { return link_mode.load(std::memory_order_acquire); }

    test::FakeClock clock{1000};
    const uint32_t start = clock.tick_ms();
    SimulatedInstrument sim{11, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
};

TEST_P(SimFaults, ShowInTheLinksStateAndEndWithThePlug) {
    const FaultCase& c = GetParam();
    FaultSchedule schedule;
    std::string error;
    ASSERT_TRUE(parse_fault_schedule(c.schedule, schedule, error)) << error;
    FaultSchedulePipes pipes(sim, clock, schedule);
    UsbLink link_under_test(pipes, clock, shared, keys);
    link_under_test.attach(&link_mode);
    const auto run_until_ms = [&](uint32_t ms) {
        for (int i = 0; i < 100000 && clock.tick_ms() - start < ms; ++i)
            link_under_test.link_step();
    };
    const auto is_stalled = [&] {
        return link_stalled(mode(), link_under_test.ms_without_answer());
    };

    run_until_ms(1900);
    EXPECT_EQ(mode(), kSynchronised) << c.schedule;
    EXPECT_FALSE(is_stalled());
    run_until_ms(6000);
    EXPECT_EQ(mode(), c.mode_in_fault) << c.schedule;
    EXPECT_EQ(is_stalled(), c.stalled_in_fault) << c.schedule;
    run_until_ms(12000);  // plugged in at 8 s
    EXPECT_EQ(pipes.faults_made(), 2u);
    EXPECT_EQ(mode(), kSynchronised) << c.schedule;
    EXPECT_FALSE(is_stalled()) << c.schedule;
    EXPECT_LT(link_under_test.ms_without_answer(), 1000u);
    link_under_test.attach(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schedules, SimFaults,
                         testing::Values(FaultCase{"stall@2,plug@8", kSynchronised, true},
                                         FaultCase{"plug@8,noise@2", kSynchronised, true},
                                         FaultCase{"UNPLUG@2.000,plug@8", kOffline, false}));

// A scheduled glitch spoils one live frame and nothing else: the link stays synchronised.
TEST(SimFaultGlitch, GoesIntoOneLiveFrameOnSchedule) {
    test::FakeClock clock{1000};
    const uint32_t start = clock.tick_ms();
    SimulatedInstrument sim{11, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    FaultSchedule schedule;
    std::string error;
    ASSERT_TRUE(parse_fault_schedule("glitch@2", schedule, error)) << error;
    FaultSchedulePipes pipes(sim, clock, schedule);
    UsbLink link(pipes, clock, shared, keys);
    link.attach(&link_mode);
    for (int i = 0; i < 100000 && clock.tick_ms() - start < 1900; ++i) link.link_step();
    EXPECT_EQ(sim.glitches_applied(), 0u);
    for (int i = 0; i < 100000 && clock.tick_ms() - start < 4000; ++i) link.link_step();
    EXPECT_EQ(sim.glitches_applied(), 1u);
    EXPECT_EQ(link_mode.load(), kSynchronised);
    EXPECT_FALSE(link_stalled(link_mode.load(), link.ms_without_answer()));
    link.attach(nullptr);
}

TEST(FaultScheduleText, EntriesAreCheckedAndSorted) {
    FaultSchedule schedule;
    std::string error;
    ASSERT_TRUE(parse_fault_schedule("plug@10,stall@2.5,noise@0", schedule, error)) << error;
    ASSERT_EQ(schedule.count, 3u);
    EXPECT_EQ(schedule.faults[0].fault, SimFault::noise);
    EXPECT_EQ(schedule.faults[1].at_ms, 2500u);
    EXPECT_EQ(schedule.faults[2].fault, SimFault::plug);
    for (const char* bad : {"", "stall", "stall@", "stall@x", "melt@2", "stall@2,", "stall@1.2345",
                            "stall@-1", "stall@1.", "stall@99999999"}) {
        EXPECT_FALSE(parse_fault_schedule(bad, schedule, error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

}  // namespace
}  // namespace glintdeck
