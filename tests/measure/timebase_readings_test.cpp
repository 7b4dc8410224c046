// Every timebase row, checked by physics: a wave of 50 samples (and one of 5) a period at
// that row's sample interval, shown as a frequency and as a period.
#include <gtest/gtest.h>

#include "measure/readout_format.h"
#include "readout_text.h"
#include "tests/support/param_name.h"

namespace glintdeck::test {
namespace {

struct TimebaseCase {
    uint8_t timebase;
    const char* interval;  // the sample interval, for the reader
    const char* slow;      // frequency of a 50-sample period: 16 cycles in 800 samples
    const char* fast;      // frequency of a 5-sample period: 16 cycles in 80 samples
    const char* period;    // 50 samples: 800 samples over 16 cycles
};

class TimebaseReadings : public ::testing::TestWithParam<TimebaseCase> {};

TEST_P(TimebaseReadings, FrequencyAndPeriodOfKnownWaves) {
    const TimebaseCase& c = GetParam();
    StateRecord state;
    state.timebase = c.timebase;
    ReadoutBuffers readouts;
    fill_with_sentinel(readouts);
    format_frequency_readout(state, readouts, 1, 16, 800, 0b001);
    format_frequency_readout(state, readouts, 1, 16, 80, 0b010);
    format_time_readout(state, readouts, 1, 800, 16, 0b100);
    EXPECT_EQ(slot_text(readouts.ch1_readouts, 0), std::string("~ ") + c.slow) << c.interval;
    EXPECT_EQ(slot_text(readouts.ch1_readouts, 1), std::string("~ ") + c.fast) << c.interval;
    EXPECT_EQ(slot_text(readouts.ch1_readouts, 2), std::string("~ ") + c.period) << c.interval;
}

INSTANTIATE_TEST_SUITE_P(
    AllTimebases, TimebaseReadings,
    ::testing::Values(
        // 100.0 MHz, 1 GHz does not fit, 10.00 ns
        TimebaseCase{0, "0.2 ns", "L1 L0 P0 0 {M} {Hz}", "? ? ? _ _ _", "L1 P0 0 0 n s"},
        // 50.00 MHz, 500.0 MHz, 20.00 ns
        TimebaseCase{1, "0.4 ns", "L5 P0 0 0 {M} {Hz}", "L5 L0 P0 0 {M} {Hz}", "L2 P0 0 0 n s"},
        TimebaseCase{2, "1 ns", "L2 P0 0 0 {M} {Hz}", "L2 L0 P0 0 {M} {Hz}", "L5 P0 0 n s _"},
        TimebaseCase{3, "2 ns", "L1 P0 0 0 {M} {Hz}", "L1 L0 P0 0 {M} {Hz}", "L1 L0 P0 0 n s"},
        TimebaseCase{4, "4 ns", "P5 0 0 {M} {Hz} _", "L5 P0 0 0 {M} {Hz}", "L2 L0 P0 0 n s"},
        // 2.500 MHz, 25.00 MHz, 0.400 us
        TimebaseCase{5, "8 ns", "P2 5 0 0 {M} {Hz}", "L2 P5 0 0 {M} {Hz}", "P0 4 0 0 u s"},
        TimebaseCase{6, "16 ns", "P1 2 5 0 {M} {Hz}", "L1 P2 5 0 {M} {Hz}", "P0 8 0 0 u s"},
        TimebaseCase{7, "40 ns", "P0 5 0 0 {M} {Hz}", "P5 0 0 0 {M} {Hz}", "P2 0 0 0 u s"},
        // 250.0 kHz, 2.500 MHz, 4.00 us
        TimebaseCase{8, "80 ns", "L2 L5 P0 0 {k} {Hz}", "P2 5 0 0 {M} {Hz}", "P4 0 0 u s _"},
        TimebaseCase{9, "200 ns", "L1 L0 P0 0 {k} {Hz}", "P1 0 0 0 {M} {Hz}", "L1 P0 0 0 u s"},
        TimebaseCase{10, "400 ns", "L5 P0 0 {k} {Hz} _", "L5 L0 P0 0 {k} {Hz}", "L2 P0 0 0 u s"},
        // 20.00 kHz, 200.0 kHz, 50.0 us
        TimebaseCase{11, "1 us", "L2 P0 0 0 {k} {Hz}", "L2 L0 P0 0 {k} {Hz}", "L5 P0 0 u s _"},
        TimebaseCase{12, "2 us", "L1 P0 0 0 {k} {Hz}", "L1 L0 P0 0 {k} {Hz}", "L1 L0 P0 0 u s"},
        TimebaseCase{13, "4 us", "P5 0 0 {k} {Hz} _", "L5 P0 0 0 {k} {Hz}", "L2 L0 P0 0 u s"},
        // 2.000 kHz, 20.00 kHz, 0.500 ms
        TimebaseCase{14, "10 us", "P2 0 0 0 {k} {Hz}", "L2 P0 0 0 {k} {Hz}", "P0 5 0 0 m s"},
        TimebaseCase{15, "20 us", "P1 0 0 0 {k} {Hz}", "L1 P0 0 0 {k} {Hz}", "P1 0 0 0 m s"},
        TimebaseCase{16, "40 us", "P0 5 0 0 {k} {Hz}", "P5 0 0 0 {k} {Hz}", "P2 0 0 0 m s"},
        // 200.0 Hz, 2.000 kHz, 5.00 ms
        TimebaseCase{17, "100 us", "L2 L0 P0 0 H z", "P2 0 0 0 {k} {Hz}", "P5 0 0 m s _"},
        TimebaseCase{18, "200 us", "L1 L0 P0 0 H z", "P1 0 0 0 {k} {Hz}", "L1 P0 0 0 m s"},
        TimebaseCase{19, "400 us", "L5 P0 0 H z _", "L5 L0 P0 0 H z", "L2 P0 0 0 m s"},
        // 20.0 Hz, 200.0 Hz, 50.0 ms
        TimebaseCase{20, "1 ms", "L2 P0 0 H z _", "L2 L0 P0 0 H z", "L5 P0 0 m s _"},
        TimebaseCase{21, "2 ms", "L1 P0 0 H z _", "L1 L0 P0 0 H z", "L1 L0 P0 0 m s"}),
    [](const auto& info) { return test::param_name("timebase", info.param.timebase); });

}  // namespace
}  // namespace glintdeck::test
