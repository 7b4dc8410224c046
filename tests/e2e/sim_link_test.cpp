// The simulated instrument behind the real link, driven one state of the link's machine
// at a time on a fake clock: every exchange is exact and takes no wall time.
#include <gtest/gtest.h>

#include <functional>

#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

// Nothing here runs on its own thread: the link moves only when a test calls `link_step`, and the
// instrument and the link share one fake clock. The link is built from references to the
// instrument, clock, shared data and key posting, so it must stay declared after them.
class SimLink : public ::testing::Test {
  protected:
    test::FakeClock clock{1000};
    SimulatedInstrument sim{11, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link{sim, clock, shared, keys};

    void SetUp() override { link.attach(&link_mode); }
    void TearDown() override { link.attach(nullptr); }

    int32_t mode() const { return link_mode.load(std::memory_order_acquire); }

    // Runs link states until `done` holds (checked after every state); false after `limit`.
    bool run_until(const std::function<bool()>& done, int limit = 400) {
        // Steps first and checks second, so even a condition that already holds costs one state.
        // The limit counts link states, not milliseconds.
        for (int i = 0; i < limit; ++i) {
            link.link_step();
            if (done()) return true;
        }
        return false;
    }
    void run_states(int count) {
        for (int i = 0; i < count; ++i) link.link_step();
    }
    // Runs `f` with the shared lock held. The plain `auto` return hands back a value, never a
    // reference into the data, so the result can be used after the lock is released.
    template <typename F>
    auto with_data(F f) {
        std::lock_guard lock(shared.lock);
        return f(shared.data);
    }
    uint8_t menu_id() {
        return with_data([](const InstrumentData& d) { return d.state.menu_id; });
    }
    bool synchronise() {
        return run_until([&] { return mode() == kSynchronised; });
    }
    // Posts a key and runs until the decoded record satisfies `done`.
    bool press(uint8_t code, const std::function<bool(const StateRecord&)>& done) {
        // `done` must be false for the record before the key. If it already holds, this returns
        // true after one state, whether or not the key had any effect.
        post_key(link_mode, keys, code);
        return run_until(
            [&] { return with_data([&](const InstrumentData& d) { return done(d.state); }); });
    }
};

TEST_F(SimLink, SynchronisesAndReceivesTheRecordAndSamples) {
    ASSERT_TRUE(synchronise());
    EXPECT_TRUE(run_until([&] { return shared.flags.new_waveform.load() != 0; }));
    with_data([](const InstrumentData& d) {
        EXPECT_EQ(d.state.timebase, 14);
        EXPECT_EQ(d.state.ch2_on, 1);
        EXPECT_EQ(d.state.ch1_vdiv_range, 6);
        // The record runs backwards in time, so index 124 is later than 126. Values fall as the
        // voltage rises: 200 mV takes 102 down to 52, which is 4 mV per unit.
        EXPECT_EQ(d.ch1_samples[126], 102);  // just before the rising edge: 0 V
        EXPECT_EQ(d.ch1_samples[124], 52);   // just after: 200 mV
        return 0;
    });
    EXPECT_EQ(mode(), kSynchronised);
}

struct PageKey {
    uint8_t key;
    uint8_t menu_id;
};

// The steps build on each other: the same measure key must give 116 first and 216 on the second
// press. Every expected id differs from the one before it, so a step can't pass on the previous
// page's record.
TEST_F(SimLink, KeyPathReachesEveryPage) {
    ASSERT_TRUE(synchronise());
    const PageKey path[] = {{sim::kKeyMathMenu, 6},  {sim::kKeyCh2Menu, 7},
                            {sim::kKeyDisplay, 15},  {sim::kKeyAcquire, 17},
                            {sim::kKeyWaveform, 21}, {sim::kKeySetup, 22},
                            {sim::kKeyMeasure, 116}, {sim::kKeyMeasure, 216},
                            {sim::kKeyTrigMenu, 13}, {sim::kKeyCh1Menu, 5}};
    for (const PageKey& step : path) {
        EXPECT_TRUE(
            press(step.key, [&](const StateRecord& s) { return s.menu_id == step.menu_id; }))
            << "key " << int(step.key);
    }
}

TEST_F(SimLink, RunStopThenATimebaseStepLeavesTheStoppedPictureToTheViewMapping) {
    ASSERT_TRUE(synchronise());
    // Seeing the flag at 0 before the stop means that the 1 checked at the end was set later, not
    // left from the start.
    ASSERT_TRUE(run_until([&] { return shared.flags.ch1_view_flag.load() == 0; }));
    ASSERT_TRUE(press(sim::kKeyRunStop, [](const StateRecord& s) { return s.display_kind == 3; }));
    // A copy taken after the stop, to prove below that the timebase step, 14 to 13, changes the
    // view flags but not a single stored sample.
    const auto samples = with_data([](const InstrumentData& d) {
        return std::vector<uint8_t>(d.ch1_samples, d.ch1_samples + kSampleRecordSize);
    });
    ASSERT_TRUE(press(sim::knob_code(sim::kKnobTimePerDiv, 1),
                      [](const StateRecord& s) { return s.timebase == 13; }));
    run_states(60);  // several more polls: no new samples reset the flags
    EXPECT_EQ(shared.flags.ch1_view_flag.load(), 1);
    EXPECT_EQ(shared.flags.ch2_view_flag.load(), 1);
    with_data([&](const InstrumentData& d) {
        EXPECT_EQ(std::vector<uint8_t>(d.ch1_samples, d.ch1_samples + kSampleRecordSize), samples);
        return 0;
    });
}

TEST_F(SimLink, SaveSendsTheStoredWaveformBlocks) {
    ASSERT_TRUE(synchronise());
    ASSERT_TRUE(run_until([&] { return shared.flags.new_waveform.load() != 0; }));
    ASSERT_TRUE(press(sim::kKeySetup, [](const StateRecord& s) { return s.menu_id == 22; }));
    // Empty flags the link starts with; the instrument's blocks must overwrite them.
    with_data([](InstrumentData& d) {
        // 0x5A is neither of the values checked below, 0 for a filled slot and 1 for an empty one,
        // so a channel 2 flag can pass only if a block has overwritten it.
        for (auto& rec : d.stored_ch2) rec[kStoredEmptyFlag] = 0x5A;
        return 0;
    });
    // Slots count from 1 on the page and from 0 in the arrays, so slot 2 is index 1 in the checks
    // below.
    post_key(link_mode, keys, sim::kKeyF2);  // save slot 2
    ASSERT_TRUE(run_until([&] {
        return with_data(
            [](const InstrumentData& d) { return d.stored_ch2[9][kStoredEmptyFlag] == 1; });
    }));
    with_data([](const InstrumentData& d) {
        EXPECT_EQ(d.state.ref_shown[1], 1);
        EXPECT_EQ(d.stored_ch1[1][kStoredEmptyFlag], 0);
        EXPECT_EQ(d.stored_ch2[1][kStoredEmptyFlag], 0);
        EXPECT_EQ(d.stored_ch1[0][kStoredEmptyFlag], 1);
        for (int j = 2; j < kStoredSlots; ++j) EXPECT_EQ(d.stored_ch2[j][kStoredEmptyFlag], 1);
        EXPECT_NE(d.stored_ch1[1][100], 0);
        return 0;
    });
}

TEST_F(SimLink, SpectrumOperationSendsSpectrumInput) {
    ASSERT_TRUE(synchronise());
    ASSERT_TRUE(press(sim::kKeyMathMenu, [](const StateRecord& s) { return s.menu_id == 6; }));
    ASSERT_TRUE(press(sim::kKeyF1, [](const StateRecord& s) { return s.math_mode == 0; }));
    // Each press moves the operation on by one, from 0 to 3. Waiting for every record in turn
    // keeps one key from being posted before the last has taken effect.
    for (uint8_t op = 1; op <= 3; ++op) {
        ASSERT_TRUE(press(sim::kKeyF2, [op](const StateRecord& s) { return s.math_mode == op; }));
    }
    EXPECT_TRUE(run_until([&] { return shared.flags.fft_view_flag.load() == 0; }));
    with_data([](const InstrumentData& d) {
        EXPECT_NE(d.spectrum_input[0], 0);
        EXPECT_EQ(d.state.fft_timebase, 14);
        return 0;
    });
}

TEST_F(SimLink, FaultsEndAsTheLinkRulesSayAndClearWithoutARestart) {
    ASSERT_TRUE(synchronise());

    // One link goes through all the faults in turn. Each loss of contact is followed by more
    // states, to show that the mode stays put and was not just passing through.
    sim.set_unplugged(true);  // fast failures: offline
    EXPECT_TRUE(run_until([&] { return mode() == kOffline; }, 20));
    run_states(20);
    EXPECT_EQ(mode(), kOffline);

    sim.set_unplugged(false);
    // Set while the link is offline: a link that is already synchronised keeps its mode through a
    // stall, so only from offline does this show that a stalled instrument gets no further than
    // online.
    sim.set_stalled(true);  // slow failures: online, never synchronised
    EXPECT_TRUE(run_until([&] { return mode() == kOnline; }, 20));
    run_states(20);
    EXPECT_EQ(mode(), kOnline);

    sim.plug_in();
    EXPECT_TRUE(synchronise());

    // Unplugging first takes the link out of synchronised, which noise alone would not do.
    sim.set_unplugged(true);
    ASSERT_TRUE(run_until([&] { return mode() == kOffline; }, 20));
    sim.set_unplugged(false);
    sim.set_noisy(true);  // every frame rejected: online, never synchronised
    EXPECT_TRUE(run_until([&] { return mode() == kOnline; }, 20));
    run_states(40);
    EXPECT_EQ(mode(), kOnline);

    sim.plug_in();
    EXPECT_TRUE(synchronise());
    // A key that changes the page shows that records and keys pass again, not only that the mode
    // has recovered.
    EXPECT_TRUE(press(sim::kKeyDisplay, [](const StateRecord& s) { return s.menu_id == 15; }));
}

}  // namespace
}  // namespace glintdeck
