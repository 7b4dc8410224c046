// The simulated instrument and the link thread running for real on the steady clock, with
// keys and faults coming from this thread while the link talks: the race-free sharing is
// what ThreadSanitizer checks here. Every wait is bounded to a few seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "link/clock.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/wait_for.h"

namespace glintdeck {
namespace {

class SimThreads : public ::testing::Test {
  protected:
    void SetUp() override { link.start(&link_mode); }
    void TearDown() override { link.stop(); }

    SteadyClock clock;
    SimulatedInstrument sim{21, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link{sim, clock, shared, keys};
};

TEST_F(SimThreads, LinkThreadSynchronisesFollowsKeysAndSurvivesAPulledCable) {
    const auto mode = [&] { return link_mode.load(std::memory_order_acquire); };
    const auto menu = [&] {
        std::lock_guard lock(shared.lock);
        return shared.data.state.menu_id;
    };

    ASSERT_TRUE(wait_for([&] { return mode() == kSynchronised; }, std::chrono::seconds(2)));
    post_key(link_mode, keys, sim::kKeyAcquire);
    EXPECT_TRUE(wait_for([&] { return menu() == 17; }, std::chrono::seconds(2)));
    EXPECT_TRUE(
        wait_for([&] { return shared.flags.new_waveform.load() != 0; }, std::chrono::seconds(2)));

    sim.set_unplugged(true);
    EXPECT_TRUE(wait_for([&] { return mode() == kOffline; }, std::chrono::seconds(2)));
    post_key(link_mode, keys, sim::kKeyDisplay);  // offline: discarded
    sim.plug_in();
    EXPECT_TRUE(wait_for([&] { return mode() == kSynchronised; }, std::chrono::seconds(3)));
    EXPECT_EQ(sim.state().menu_id, 17);

    post_key(link_mode, keys, sim::kKeyWaveform);
    EXPECT_TRUE(wait_for([&] { return menu() == 21; }, std::chrono::seconds(2)));
}

TEST_F(SimThreads, KnobStepsFasterThanTheLinkFromTwoPostersAllReachTheInstrument) {
    // The window thread and the --keys feeder on the link thread may post at once; steps
    // far quicker than the exchanges must all arrive.
    ASSERT_TRUE(
        wait_for([&] { return link_mode.load() == kSynchronised; }, std::chrono::seconds(2)));
    const uint8_t start = sim.state().timebase;
    ASSERT_GE(start, 6);
    const uint8_t faster = sim::knob_code(sim::kKnobTimePerDiv, 1);
    const auto post_three = [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(post_key(link_mode, keys, faster), KeyPost::queued);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    std::thread other(post_three);
    post_three();
    other.join();
    EXPECT_TRUE(
        wait_for([&] { return sim.state().timebase == start - 6; }, std::chrono::seconds(3)))
        << int(sim.state().timebase) << " after starting at " << int(start);
}

}  // namespace
}  // namespace glintdeck
