// The measurements run on every engine turn: they must not touch the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "display/engine/turn_context.h"
#include "measure/measurements.h"
#include "support/allocation_counter.h"
#include "wave_records.h"

namespace glintdeck::test {
namespace {

// The record set mixes two square waves, a flat line and a single step, so the measurements also
// meet signals without a full cycle. Both channels get the same data.
TEST(MeasurementAllocations, PassesOverEveryKindAllocateNothing) {
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    StateRecord& s = ctx->data.state;
    s.timebase = 10;
    s.ch2_on = 1;
    const Record records[] = {square_wave(50, 20, 78, 178), flat_record(100),
                              step_record(100, 78, 178), square_wave(7, 3, 20, 230)};
    // Taken after the store and context are on the heap, so their own allocations are not counted.
    const uint64_t before = allocation_count();
    for (int round = 0; round < 3; ++round) {
        for (int slot = 0; slot < kReadoutSlots; ++slot) {
            // Steps through kinds 1 to 11: round 0 gives 1..5, round 1 gives 6..10, and round 2
            // starts at 11 and wraps to 1..4.
            s.meas_type[slot] = static_cast<uint8_t>(1 + (slot + 5 * round) % 11);
            s.meas_source[slot] = static_cast<uint8_t>(slot % 2);
        }
        reset_measurements(*ctx);
        for (const Record& r : records) {
            std::memcpy(ctx->data.ch1_samples, r.data(), r.size());
            std::memcpy(ctx->data.ch2_samples, r.data(), r.size());
            // Repeated because a value takes several passes to appear; the on-screen tests see it
            // with the fourth record.
            for (int pass = 0; pass < 4; ++pass) {
                run_channel_measurements(*ctx, 1);
                run_channel_measurements(*ctx, 2);
            }
        }
    }
    // Read before the first EXPECT, so allocations made by the test framework cannot enter the
    // difference.
    const uint64_t after = allocation_count();
    EXPECT_EQ(after - before, 0);
    // The passes did write readouts, so the loop above was not a no-op.
    const uint8_t* buf = ctx->readouts.ch1_readouts;
    EXPECT_NE(std::count(buf, buf + sizeof ctx->readouts.ch1_readouts, 0),
              static_cast<long>(sizeof ctx->readouts.ch1_readouts));
}

}  // namespace
}  // namespace glintdeck::test
