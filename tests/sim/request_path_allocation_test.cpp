// The instrument answers every request from prebuilt buffers: no exchange allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/front_panel_codes.h"
#include "support/fake_clock.h"
#include "sim/sim_wire.h"
#include "sim/simulated_instrument.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; gcc cannot see that they replace each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace glintdeck {
namespace {

TEST(SimRequestPath, ExchangesDoNotAllocate) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(5, clock);
    // Prebuilt on this side too, so that only the instrument is measured.
    const auto greeting = test::request_packet(sim::kGreeting, 0, 1);
    auto keyed = test::request_packet(sim::kPoll ^ sim::kKeyFlag, 0, 2);
    const auto poll = test::request_packet(sim::kPoll, 0, 3);
    static uint8_t rx[8192];
    const uint8_t keys[] = {sim::kKeySetup,    sim::kKeyF1,
                            sim::kKeyMathMenu, sim::kKeyF1,
                            sim::kKeyF2,       sim::kKeyF2,
                            sim::kKeyF2,       sim::kKeyRunStop,
                            sim::kKeyRunStop,  sim::knob_code(sim::kKnobTimePerDiv, -10)};

    g_allocations = 0;
    g_counting = true;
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
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(sim.exchanges(), 60u);
}

}  // namespace
}  // namespace glintdeck
