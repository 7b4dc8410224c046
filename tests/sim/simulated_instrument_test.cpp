/*
 * Drives the simulated instrument through its two pipes and checks the frames it answers with. The
 * protocol tests share a fixture that writes one request, reads one frame and numbers the
 * requests; a test that needs a session greets first, then presses keys or polls, and judges the
 * result by block number, kind, payload bytes or the instrument's own state. Later tests build
 * their own instrument to try faults, random packets and seeds. Time comes from a fake clock, so
 * timeouts can be measured exactly.
 */
#include "sim/simulated_instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sim/front_panel_codes.h"
#include "tests/sim/sim_wire.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

using sim::kGreeting;
using sim::kKeyFlag;
using sim::kPoll;
using test::exchange;
using test::Frame;

class SimProtocol : public ::testing::Test {
  protected:
    test::FakeClock clock{1000};
    // The member shares its name with the namespace sim. Lookup before :: skips objects, so
    // sim::kPoll and sim.state() both work in the tests.
    SimulatedInstrument sim{42, clock};
    // Raised before each request, so the first one carries 1 and, after an exchange, seq still
    // equals the number the answer should echo.
    uint16_t seq = 0;

    Frame greet() { return exchange(sim, kGreeting, 0, ++seq); }
    Frame poll() { return exchange(sim, kPoll, 0, ++seq); }
    Frame key(uint8_t code) { return exchange(sim, kPoll ^ kKeyFlag, code, ++seq); }
    // Polls until a frame of `block` arrives; fails after `limit` polls.
    Frame poll_until(uint8_t block, int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            Frame f = poll();
            if (f.block == block) return f;
        }
        ADD_FAILURE() << "no block " << int(block);
        return {};
    }
};

TEST_F(SimProtocol, GreetingGetsKAndTheFullStateRecord) {
    const Frame f = greet();
    ASSERT_EQ(f.first_read, 128);
    EXPECT_EQ(f.kind, 'K');
    EXPECT_EQ(f.block, 9);
    EXPECT_EQ(f.length, 96);
    EXPECT_TRUE(f.marker_ok);
    EXPECT_TRUE(f.magic_ok);
    EXPECT_EQ(f.sequence, seq);
    EXPECT_EQ(f.payload()[0], 5);    // menu_id: CH1 page
    EXPECT_EQ(f.payload()[80], 14);  // timebase
    EXPECT_EQ(f.payload()[64], 6);   // ch1_vdiv_range
}

TEST_F(SimProtocol, PollsGetLiveSamplesOfBothChannelsReadInPieces) {
    greet();
    const auto p = test::request_packet(kPoll, 0, ++seq);
    ASSERT_EQ(sim.pipe_write(kWritePipe, p.data(), 128, 1000), 128);
    uint8_t head[128];
    ASSERT_EQ(sim.pipe_read(kReadPipe, head, 128, 1000), 128);
    EXPECT_EQ(head[0], '<');
    EXPECT_EQ(head[1], 6);
    EXPECT_EQ(sim::read_le16(head + 2), 1024);
    uint8_t rest[2048];
    // The drain-sized read gets exactly the rest of the frame, no more.
    EXPECT_EQ(sim.pipe_read(kReadPipe, rest, 2048, 1000), 1152 - 128);
    // rest starts at frame byte 128, so the magic at frame offset 1032 is at rest + 904.
    EXPECT_EQ(sim::read_le32(rest + 1032 - 128), sim::kFrameMagic);
}

TEST_F(SimProtocol, RejectedRequestsAndEmptyPipesTimeOutThroughTheClock) {
    auto bad = test::request_packet(kGreeting, 0, 1);
    bad[8] = 0;  // magic
    // A refused request still reports all 128 bytes as written; the refusal shows only when the
    // read finds nothing and uses up its 1000 ms.
    EXPECT_EQ(sim.pipe_write(kWritePipe, bad.data(), 128, 1000), 128);
    uint8_t buf[128];
    const uint32_t t0 = clock.tick_ms();
    EXPECT_EQ(sim.pipe_read(kReadPipe, buf, 128, 1000), 0);
    EXPECT_EQ(clock.tick_ms() - t0, 1000u);
    EXPECT_EQ(sim.pipe_write(kReadPipe, bad.data(), 128, 1000), 0);  // wrong pipe
}

TEST_F(SimProtocol, ActsOnTheKeyOnlyWhenTheCommandIsXored) {
    greet();
    Frame f = exchange(sim, kPoll, sim::kKeyMathMenu, ++seq);
    EXPECT_EQ(f.kind, '<');
    EXPECT_EQ(sim.state().menu_id, 5);
    f = key(sim::kKeyMathMenu);
    EXPECT_EQ(f.kind, 'K');
    EXPECT_EQ(f.block, 9);
    EXPECT_EQ(f.payload()[0], 6);
    EXPECT_EQ(f.sequence, seq);
}

TEST_F(SimProtocol, StoppedInstrumentSendsSettingsOnlyAndItsFrozenRecordOnGreeting) {
    greet();
    // No other samples frame is read between this one and the stop, so the frozen record compared
    // at the end has to be this one.
    const Frame live = poll_until(6);
    const Frame stop = key(sim::kKeyRunStop);
    EXPECT_EQ(stop.payload()[84], 3);  // grid label: stopped
    for (int i = 0; i < 3; ++i) {
        const Frame f = poll();
        EXPECT_EQ(f.block, 9);
        EXPECT_EQ(f.kind, '<');
    }
    key(sim::knob_code(sim::kKnobTimePerDiv, 1));  // still answers settings changes
    EXPECT_EQ(sim.state().timebase, 13);
    EXPECT_EQ(greet().kind, 'K');
    const Frame frozen = poll();
    ASSERT_EQ(frozen.block, 7);
    EXPECT_EQ(std::vector<uint8_t>(frozen.payload(), frozen.payload() + 1024),
              std::vector<uint8_t>(live.payload(), live.payload() + 1024));
}

TEST_F(SimProtocol, SaveSendsAllStoredBlocksInOrder) {
    greet();
    const Frame live = poll_until(6);
    key(sim::kKeySetup);
    const Frame saved = key(sim::kKeyF1);
    EXPECT_EQ(saved.payload()[95], 1);  // menu_mark on the saved item
    EXPECT_EQ(saved.payload()[31], 1);  // ref_shown[0]
    for (int block = 10; block <= 29; ++block) {
        const Frame f = poll();
        ASSERT_EQ(f.block, block);
        EXPECT_EQ(f.length, 498);
        EXPECT_TRUE(f.magic_ok);
        const bool filled = block == 10 || block == 20;
        // Byte 497 is the last of the 498 payload bytes: 0 in a filled block, 1 in an empty one.
        // After one save only 10 and 20 are filled.
        EXPECT_EQ(f.payload()[497], filled ? 0 : 1) << block;
    }
    const Frame slot = [&] {
        key(sim::kKeySetup);  // re-greet path: filled slots only
        greet();
        return poll();
    }();
    EXPECT_EQ(slot.block, 10);
    EXPECT_EQ(slot.payload()[100], live.payload()[100]);
    // Stored rows are 248 columns wide and live ones 256, so column 100 of the second row is at
    // 348 here and at 356 in the live frame.
    EXPECT_EQ(slot.payload()[248 + 100], live.payload()[256 + 100]);
    // Blocks 11 to 19 are empty and left out after a greeting, so 20 follows 10 directly.
    EXPECT_EQ(poll().block, 20);
}

TEST_F(SimProtocol, SpectrumOperationSendsRawSamples) {
    greet();
    key(sim::kKeyMathMenu);
    key(sim::kKeyF1);                              // math on
    for (int i = 0; i < 3; ++i) key(sim::kKeyF2);  // operation 3: spectrum of CH1
    EXPECT_EQ(sim.state().math_mode, 3);
    const Frame f = poll_until(8, 3);
    EXPECT_EQ(f.length, 1024);
    int low = 255, high = 0;
    for (int i = 0; i < 1024; ++i) {
        low = std::min<int>(low, f.payload()[i]);
        high = std::max<int>(high, f.payload()[i]);
    }
    EXPECT_EQ(high - low, 50);   // 200 mV at 100 mV/div
    EXPECT_EQ(poll().block, 6);  // samples still come in between
}

TEST_F(SimProtocol, StateChangesWithoutAKeyComeAsK) {
    greet();
    poll_until(6);
    Frame f = poll();  // the first triggered frame turned the grid label to "Trig'd"
    EXPECT_EQ(f.kind, 'K');
    EXPECT_EQ(f.payload()[84], 8);
    for (int i = 0; i < 10; ++i) key(sim::knob_code(sim::kKnobTriggerLevel, -15));
    // The samples frame comes before the state change it causes, so it is read first and the next
    // poll gets the record with the new grid label.
    poll_until(6);
    f = poll();  // below the square wave nothing triggers: back to "Wait"
    EXPECT_EQ(f.kind, 'K');
    EXPECT_EQ(f.payload()[84], 7);
}

TEST_F(SimProtocol, SingleSequenceWaitsForItsTriggerAndTrigForceTakesItAnyway) {
    greet();
    for (int i = 0; i < 10; ++i) key(sim::knob_code(sim::kKnobTriggerLevel, 15));  // above
    const Frame armed = key(sim::kKeySingleSeq);
    EXPECT_EQ(armed.payload()[84], 4);                       // "Single"
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll().block, 9);  // nothing triggers
    key(sim::kKeyTrigForce);
    // The forced record takes three polls to show: the samples, then a state record of kind K with
    // the stopped label, then block 9 again as for a stopped instrument.
    EXPECT_EQ(poll().block, 6);
    const Frame done = poll();
    EXPECT_EQ(done.kind, 'K');
    EXPECT_EQ(done.payload()[84], 3);  // stopped with its record
    EXPECT_EQ(poll().block, 9);
}

struct OneChannelCase {
    const char* name;
    std::vector<uint8_t> keys;  // from power-on, both channels on, CH1 page on show
    uint8_t block;
    int lowest, highest;  // sample values the channel's signal spans
};

class OneChannel : public SimProtocol, public ::testing::WithParamInterface<OneChannelCase> {};

TEST_P(OneChannel, SendsOnlyThatChannelsBlock) {
    greet();
    for (uint8_t code : GetParam().keys) key(code);
    Frame f;
    // Stops at the first samples block of the three kinds, not at the expected one, so an
    // instrument that still sends both channels fails the check below. A default frame has block
    // 0, so the loop starts.
    for (int i = 0; i < 5 && f.block != 4 && f.block != 5 && f.block != 6; ++i) f = poll();
    ASSERT_EQ(f.block, GetParam().block);
    EXPECT_EQ(f.length, 512);
    EXPECT_TRUE(f.magic_ok);
    const auto [low, high] = std::minmax_element(f.payload(), f.payload() + 512);
    // Larger voltages give smaller sample values: 200 mV is 50 units, so CH1 runs from 102 down to
    // 52. CH2 spans 177 - 37.5 to 177 + 37.5, and the tolerance of 2 leaves room for the half
    // units.
    EXPECT_NEAR(*low, GetParam().lowest, 2);
    EXPECT_NEAR(*high, GetParam().highest, 2);
}

// CH1's page is on show at power-on, so one press switches CH1 off. CH2 needs one press to bring
// up its page and a second to switch it off.
INSTANTIATE_TEST_SUITE_P(Cases, OneChannel,
                         ::testing::Values(
                             // CH1: 0..200 mV at 100 mV/div, zero level 102.
                             OneChannelCase{
                                 "Ch2Off", {sim::kKeyCh2Menu, sim::kKeyCh2Menu}, 4, 52, 102},
                             // CH2: 150 mV amplitude (37.5 units) about its zero level 177.
                             OneChannelCase{"Ch1Off", {sim::kKeyCh1Menu}, 5, 140, 214}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SimProtocol, SpectrumOfCh2TakesTheSine) {
    greet();
    key(sim::kKeyMathMenu);
    key(sim::kKeyF1);
    for (int i = 0; i < 4; ++i) key(sim::kKeyF2);  // operation 4: spectrum of CH2
    ASSERT_EQ(sim.state().math_mode, 4);
    const Frame f = poll_until(8, 3);
    const auto [low, high] = std::minmax_element(f.payload(), f.payload() + 1024);
    EXPECT_NEAR(*high - *low, 75, 3);  // 300 mV peak to peak at 100 mV/div
}

// Counts written columns in the first 256-byte row of a samples frame; 0 marks a column the roll
// has not reached.
int filled_columns(const Frame& f) {
    return static_cast<int>(
        std::count_if(f.payload(), f.payload() + 256, [](uint8_t v) { return v != 0; }));
}

TEST_F(SimProtocol, SingleSequenceInRollModeStartsEmptyAndStopsWhenTheWindowIsFull) {
    greet();
    for (int i = 0; i < 8; ++i) key(sim::knob_code(sim::kKnobTimePerDiv, -1));  // 4 ms/column
    ASSERT_EQ(sim.state().timebase, 22);
    for (int i = 0; i < 12; ++i) poll();  // the rolling trace fills the window
    ASSERT_EQ(filled_columns(poll_until(6)), 256);

    EXPECT_EQ(key(sim::kKeySingleSeq).payload()[84], 4);  // "Single"
    Frame f = poll();
    ASSERT_EQ(f.block, 6);
    EXPECT_LE(filled_columns(f), 28);  // a fresh window: one exchange's worth
    int polls = 1;
    // The cap of 20 ends the loop if the sequence never stops; the checks after it then fail.
    while (f.block == 6 && polls < 20) {
        const int before = filled_columns(f);
        f = poll();
        ++polls;
        if (f.block == 6) {
            EXPECT_GT(filled_columns(f), before);
        }
    }
    EXPECT_EQ(f.kind, 'K');
    EXPECT_EQ(f.payload()[84], 3);  // stopped with the window full
    EXPECT_GE(polls, 9);            // 248 columns at about 27.5 an exchange
    EXPECT_EQ(poll().block, 9);
}

TEST(SimFaults, UnpluggedFailsAtOnceStalledBlocksNoisyDamagesEveryFrame) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(7, clock);
    const auto p = test::request_packet(kGreeting, 0, 1);
    uint8_t buf[128];

    sim.set_unplugged(true);
    uint32_t t0 = clock.tick_ms();
    EXPECT_EQ(sim.pipe_write(kWritePipe, p.data(), 128, 1000), 0);
    EXPECT_EQ(sim.pipe_read(kReadPipe, buf, 128, 1000), 0);
    EXPECT_EQ(clock.tick_ms(), t0);

    sim.plug_in();
    sim.set_stalled(true);
    t0 = clock.tick_ms();
    EXPECT_EQ(sim.pipe_write(kWritePipe, p.data(), 128, 1000), 0);
    EXPECT_EQ(clock.tick_ms() - t0, 1000u);

    sim.plug_in();
    sim.set_noisy(true);
    uint16_t seq = 0;
    int bad_marker = 0, bad_length = 0, bad_magic = 0, bad_sequence = 0;
    for (int i = 0; i < 8; ++i) {
        const Frame f = exchange(sim, kGreeting, 0, ++seq);
        ASSERT_EQ(f.first_read, 128);
        bad_marker += !f.marker_ok;
        bad_length += f.length != 96;
        // Each damage is counted once: magic only where marker and length are right, since a wrong
        // length makes read_frame look for the magic in the wrong place, and sequence only where
        // the magic is right. Eight frames then split into four kinds of two.
        bad_magic += f.marker_ok && f.length == 96 && !f.magic_ok;
        bad_sequence += f.magic_ok && f.sequence != seq;
    }
    EXPECT_EQ(bad_marker, 2);
    EXPECT_EQ(bad_length, 2);
    EXPECT_EQ(bad_magic, 2);
    EXPECT_EQ(bad_sequence, 2);

    sim.plug_in();
    const Frame f = exchange(sim, kGreeting, 0, ++seq);
    EXPECT_TRUE(f.magic_ok && f.marker_ok && f.sequence == seq && f.length == 96);
}

TEST(SimGarbage, RandomPacketsAndReadSizesAreAnsweredOnlyWhenValid) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(9, clock);
    std::mt19937 random(77);
    std::vector<uint8_t> packet(256), rx(9000);
    for (int i = 0; i < 3000; ++i) {
        const int length = static_cast<int>(random() % 200);
        for (auto& b : packet) b = static_cast<uint8_t>(random());
        // Random bytes would hardly ever carry the right marker and magic, so every third packet
        // is well formed apart from its random command and key. It has 128 bytes; the resize below
        // makes lengths up to 199 readable again.
        if (i % 3 == 0)
            packet = test::request_packet(static_cast<uint8_t>(random()),
                                          static_cast<uint8_t>(random()), 1);
        packet.resize(256);
        const bool valid = sim::parse_request(packet.data(), length).valid;
        const int pipe = i % 50 == 0 ? 5 : kWritePipe;
        const int written = sim.pipe_write(pipe, packet.data(), length, 1000);
        EXPECT_TRUE(written == 0 || written == length);
        const int asked = 1 + static_cast<int>(random() % 9000);
        const int got = sim.pipe_read(kReadPipe, rx.data(), asked, 1000);
        EXPECT_GE(got, 0);
        EXPECT_LE(got, asked);
        // A valid request may get bytes or none, so only the other direction is checked. It also
        // holds after a read that took just part of a frame: the leftovers must not answer a bad
        // request.
        if (!(valid && pipe == kWritePipe)) {
            EXPECT_EQ(got, 0);
        }
    }
}

std::vector<uint8_t> run_session(uint64_t seed) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(seed, clock);
    std::vector<uint8_t> all;
    uint16_t seq = 0;
    const uint8_t keys[] = {sim::kKeyAcquire, sim::kKeyF2, sim::kKeyCh2Menu};
    for (int i = 0; i < 12; ++i) {
        // Keys go out at i = 1, 5 and 9, with i / 4 = 0, 1 and 2 choosing Acquire, F2 and the CH2
        // menu. Other requests hold a key byte too, but without the XOR it is ignored.
        const bool with_key = i % 4 == 1;
        const Frame f = exchange(sim, with_key ? kPoll ^ kKeyFlag : (i == 0 ? kGreeting : kPoll),
                                 keys[(i / 4) % 3], ++seq);
        all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    }
    return all;
}

TEST(SimDeterminism, SameSeedSameBytesOtherSeedOtherNoise) {
    EXPECT_EQ(run_session(1), run_session(1));
    EXPECT_NE(run_session(1), run_session(2));
}

}  // namespace
}  // namespace glintdeck
