// The measurements run on every engine turn: they must not touch the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "measure/measurements.h"
#include "measure_bench.h"
#include "tests/support/allocation_counter.h"
#include "wave_records.h"

namespace glintdeck::test {
namespace {

// Sets up measurement slots on both channels, feeds the passes several wave shapes and compares
// the allocation count before and after. The bench and the records are built before the first
// count and the assertions run after the second, so only the passes and their setup are measured.
TEST(MeasurementAllocations, PassesOverEveryKindAllocateNothing) {
    auto bench = std::make_unique<test::MeasureBench>();
    StateRecord& s = bench->data.state;
    s.timebase = 10;
    s.ch2_on = 1;
    const Record records[] = {square_wave(50, 20, 78, 178), flat_record(100),
                              step_record(100, 78, 178), square_wave(7, 3, 20, 230)};
    const uint64_t before = allocation_count();
    for (int round = 0; round < 3; ++round) {
        for (int slot = 0; slot < kReadoutSlots; ++slot) {
            // With five slots, round 0 gives kinds 1 to 5, round 1 gives 6 to 10, and round 2
            // gives 11 and then 1 to 4, so three rounds reach all eleven kinds.
            s.meas_type[slot] = static_cast<uint8_t>(1 + (slot + 5 * round) % 11);
            s.meas_source[slot] = static_cast<uint8_t>(slot % 2);
        }
        bench->reset();
        for (const Record& r : records) {
            std::memcpy(bench->data.ch1_samples, r.data(), r.size());
            std::memcpy(bench->data.ch2_samples, r.data(), r.size());
            for (int pass = 0; pass < 4; ++pass) {
                bench->run(1);
                bench->run(2);
            }
        }
    }
    const uint64_t after = allocation_count();
    EXPECT_EQ(after - before, 0);
    // The passes did write readouts, so the loop above was not a no-op.
    const uint8_t* buf = bench->readouts.ch1_readouts;
    EXPECT_NE(std::count(buf, buf + sizeof bench->readouts.ch1_readouts, 0),
              static_cast<long>(sizeof bench->readouts.ch1_readouts));
}

}  // namespace
}  // namespace glintdeck::test
