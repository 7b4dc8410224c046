// The instrument answers every request from prebuilt buffers: no exchange allocates.
#include <gtest/gtest.h>

#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/sim/sim_wire.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

TEST(SimRequestPath, ExchangesDoNotAllocate) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(5, clock);
    // Prebuilt on this side too, so that only the instrument is measured.
    const auto greeting = test::request_packet(sim::kGreeting, 0, 1);
    // Not const, unlike the other two: the loop rewrites its key byte in place, which costs no
    // allocation.
    auto keyed = test::request_packet(sim::kPoll ^ sim::kKeyFlag, 0, 2);
    const auto poll = test::request_packet(sim::kPoll, 0, 3);
    static uint8_t rx[8192];
    const uint8_t keys[] = {sim::kKeySetup,    sim::kKeyF1,
                            sim::kKeyMathMenu, sim::kKeyF1,
                            sim::kKeyF2,       sim::kKeyF2,
                            sim::kKeyF2,       sim::kKeyRunStop,
                            sim::kKeyRunStop,  sim::knob_code(sim::kKnobTimePerDiv, -10)};

    // Taken once the three vectors exist. From here to the check, an allocation by either side
    // would raise the count, so the loop must not build a packet.
    const uint64_t before = test::allocation_count();
    sim.pipe_write(kWritePipe, greeting.data(), 128, 1000);
    sim.pipe_read(kReadPipe, rx, 8192, 1000);
    for (uint8_t key : keys) {
        keyed[1] = key;
        sim.pipe_write(kWritePipe, keyed.data(), 128, 1000);
        sim.pipe_read(kReadPipe, rx, 8192, 1000);
        for (int i = 0; i < 6; ++i) {
            sim.pipe_write(kWritePipe, poll.data(), 128, 1000);
            sim.pipe_read(kReadPipe, rx, 8192, 1000);
        }
    }
    EXPECT_EQ(test::allocation_count(), before);
    // The session sends 1 + 10 * 7 = 71 requests. Requiring more than 60 counted exchanges keeps
    // the test from passing merely because the instrument did no work.
    EXPECT_GT(sim.exchanges(), 60u);
}

}  // namespace
}  // namespace glintdeck
