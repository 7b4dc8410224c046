// The link state machine, one state at a time on a fake clock, and the thread around it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "link_fixture.h"

namespace glintdeck::test {
namespace {

constexpr int kAll = ScriptedPipes::kAll;

// The payload is seeded with the block number, so a test can recompute any byte it expects. The
// header's sequence has to equal that of the last complete request, otherwise the link treats the
// frame as stale.
std::vector<uint8_t> frame(uint8_t kind, uint8_t block, uint16_t len, uint16_t sequence,
                           uint32_t magic = kFrameMagic) {
    return build_frame({kind, block, len, kFrameMarker, sequence, magic}, byte_pattern(len, block));
}

// Adds step tracing to the fixture. Tests script the pipes first, run a number of steps on the
// fake clock, then compare the recorded states, modes, sleeps and command bytes.
class LinkMachine : public LinkFixture {
  protected:
    // Entries with the same index belong together: the state that ran and the mode it left behind.
    struct Trace {
        std::vector<int> states;     // the state each step ran
        std::vector<int32_t> modes;  // link_mode after each step
    };

    Trace run_steps(int n) {
        Trace t;
        for (int i = 0; i < n; ++i) {
            // Read before the step, because link_step() replaces the state with the one to run
            // next.
            t.states.push_back(link.link_state());
            link.link_step();
            t.modes.push_back(mode);
        }
        return t;
    }

    // The first byte of a packet is its command: 0xE1 for a greeting, 0xD2 for a poll. at(0)
    // throws on an empty packet instead of reading past it.
    std::vector<uint8_t> commands() const {
        std::vector<uint8_t> c;
        for (const PipeCall& w : pipes.writes()) c.push_back(w.bytes.at(0));
        return c;
    }
};

// Nothing is scripted, so each greeting fails at once and leads to state 8, which sleeps 300 ms
// and returns to the greeting. Six steps therefore make three rounds: three writes, three sleeps
// and no read, since a fast write failure skips the response.
TEST_F(LinkMachine, WithoutADeviceItGreetsAndBacksOffStayingOffline) {
    const Trace t = run_steps(6);
    EXPECT_EQ(t.states, (std::vector<int>{0, 8, 0, 8, 0, 8}));
    EXPECT_EQ(t.modes, (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{300, 300, 300}));
    EXPECT_EQ(commands(), (std::vector<uint8_t>{0xE1, 0xE1, 0xE1}));
    EXPECT_TRUE(pipes.reads().empty());
    EXPECT_EQ(link.link_state(), kStateGreet);
}

// Two steps are needed to cover the failed greeting and the back-off behind it.
TEST_F(LinkMachine, FastFailureTakesASynchronisedLinkOffline) {
    mode = kSynchronised;
    run_steps(2);
    EXPECT_EQ(mode, kOffline);
}

// Pipe calls are scripted in the order the link makes them. Each complete write takes the next
// sequence, so the first answer carries 1 and the second 2. The 'K' frame lifts the mode to 2 when
// state 6 handles it, and from then on state 1 polls instead of greeting.
TEST_F(LinkMachine, GreetingThenPollingCycle) {
    pipes.on_write(kAll);
    pipes.serve_frame(frame('K', 9, 96, 1));
    pipes.on_write(kAll);
    pipes.serve_frame(frame('<', 6, 1024, 2));

    const Trace t = run_steps(6);
    EXPECT_EQ(t.states, (std::vector<int>{0, 2, 6, 1, 2, 6}));
    EXPECT_EQ(t.modes, (std::vector<int32_t>{0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(link.link_state(), kStatePoll);
    // Each exchange sleeps 80 and then 30 ms, so two exchanges give four entries.
    EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{80, 30, 80, 30}));
    EXPECT_EQ(commands(), (std::vector<uint8_t>{0xE1, 0xD2}));
    // Byte 0 of the seed 9 pattern is 9 * 13 + 3 = 120.
    EXPECT_EQ(shared.data.state.menu_id, pattern(96, 9)[0]);
    // Block 6 carries both channels in 1024 bytes, so channel 2 starts at payload byte 512. With
    // seed 6 that byte is 512 * 7 + 6 * 13 + 3 = 3665, stored as 81.
    EXPECT_EQ(shared.data.ch2_samples[0], pattern(1024, 6)[512]);
    EXPECT_EQ(pipes.unused_reads(), 0u);
}

struct ResponseCase {
    const char* name;
    int32_t mode_before;
    // Scripts only the answer; the test body has already scripted the greeting's write.
    std::function<void(ScriptedPipes&)> script_read;
    std::vector<int> states;  // from the greeting on, 4 steps
    std::vector<uint32_t> sleeps;
    int32_t mode_after;
    // The state waiting to run after the traced steps; it is compared but not executed.
    int next_state;
};

class ResponseOutcome : public LinkMachine, public ::testing::WithParamInterface<ResponseCase> {};

// The greeting is the first request on a new link, so it has sequence 1 and only answers with that
// number are current. Three steps run: the greeting, the read, and the state the read result
// selected.
TEST_P(ResponseOutcome, DecidesTheNextStateAndTheLinkMode) {
    mode = GetParam().mode_before;
    pipes.on_write(kAll);
    GetParam().script_read(pipes);
    const Trace t = run_steps(3);
    EXPECT_EQ(t.states, GetParam().states);
    EXPECT_EQ(clock.sleeps(), GetParam().sleeps);
    EXPECT_EQ(mode, GetParam().mode_after);
    EXPECT_EQ(link.link_state(), GetParam().next_state);
}

// Sequences 7 and 0 are stale (state 4), a zero magic is rejected (state 5), and a current valid
// frame reaches state 6. Among these cases only the read that fails at once, after 5 ms, takes the
// link offline. Slow, stale or rejected answers still raise mode 0 to kOnline, and stale or
// rejected ones leave mode 2 alone. A '<' frame does not synchronise the link, so before
// synchronisation it leads back to the greeting; a 'K' frame does, even with no payload.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseOutcome,
    ::testing::Values(ResponseCase{"ReadTimesOut",
                                   0,
                                   [](ScriptedPipes& p) { p.on_read(0, 1000); },
                                   {0, 2, 3},
                                   {80, 30},
                                   kOnline,
                                   kStateGreet},
                      ResponseCase{"ReadFailsAtOnce",
                                   1,
                                   [](ScriptedPipes& p) { p.on_read(0, 5); },
                                   {0, 2, 8},
                                   {80, 300},
                                   kOffline,
                                   kStateGreet},
                      ResponseCase{"StaleFrame",
                                   0,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('K', 9, 96, 7)); },
                                   {0, 2, 4},
                                   {80, 30},
                                   kOnline,
                                   kStateGreet},
                      ResponseCase{"StaleFrameKeepsSynchronised",
                                   2,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('<', 4, 512, 0)); },
                                   {0, 2, 4},
                                   {80, 30},
                                   kSynchronised,
                                   kStateGreet},
                      ResponseCase{"RejectedFrame",
                                   0,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('K', 9, 96, 1, 0)); },
                                   {0, 2, 5},
                                   {80, 30},
                                   kOnline,
                                   kStateGreet},
                      ResponseCase{"RejectedFrameKeepsSynchronised",
                                   2,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('K', 9, 96, 1, 0)); },
                                   {0, 2, 5},
                                   {80, 30},
                                   kSynchronised,
                                   kStateGreet},
                      ResponseCase{"DataBeforeSynchronisation",
                                   0,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('<', 4, 512, 1)); },
                                   {0, 2, 6},
                                   {80, 30},
                                   kOnline,
                                   kStateGreet},
                      ResponseCase{"DataWhileSynchronised",
                                   2,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('<', 4, 512, 1)); },
                                   {0, 2, 6},
                                   {80, 30},
                                   kSynchronised,
                                   kStatePoll},
                      ResponseCase{"Synchronising",
                                   1,
                                   [](ScriptedPipes& p) { p.serve_frame(frame('K', 30, 0, 1)); },
                                   {0, 2, 6},
                                   {80, 30},
                                   kSynchronised,
                                   kStatePoll}),
    [](const auto& info) { return info.param.name; });

// A write that times out leads to state 7, which still reads. When that read times out too, state
// 3 returns to the greeting, and the fourth step sends the key again because the first packet was
// never fully written. A posted key shows as the command XOR 0x88, here 0xE1 ^ 0x88 = 0x69, with
// the key number in byte 1.
TEST_F(LinkMachine, WriteTimeoutStillLooksForAnAnswerAndResendsTheKey) {
    mode = kOnline;
    post_key(mode, keys, 12);
    pipes.on_write(0, 1000);
    pipes.on_read(0, 1000);
    pipes.on_write(kAll);

    const Trace t = run_steps(4);
    EXPECT_EQ(t.states, (std::vector<int>{0, 7, 3, 0}));
    EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{30, 80, 30}));
    EXPECT_EQ(mode, kOnline);
    // Must be fatal on a mismatch, since the next line indexes the second write.
    ASSERT_EQ(commands(), (std::vector<uint8_t>{0xE1 ^ 0x88, 0xE1 ^ 0x88}));
    EXPECT_EQ(pipes.writes()[1].bytes[1], 12);
}

// A slow failure, unlike an immediate one, counts as a sign of a device: the fixture starts
// offline and the link ends online without one byte transferred.
TEST_F(LinkMachine, WriteTimeoutRaisesAnOfflineLinkToOnline) {
    pipes.on_write(0, 1000);
    pipes.on_read(0, 1000);
    run_steps(2);
    EXPECT_EQ(mode, kOnline);
}

// --- the thread ----------------------------------------------------------------------

TEST(LinkThread, RunsUntilStoppedAndLeavesTheModeAloneAfterwards) {
    FakeClock clock;
    ScriptedPipes pipes{clock};  // no device: the thread cycles through greeting and back-off
    SharedInstrument shared;
    KeyPosting keys;
    // Starts away from kOffline, so that the check after stop() proves the thread itself changed
    // the mode. Being declared before the link, it also outlives it.
    std::atomic<int32_t> mode{kSynchronised};
    UsbLink link{pipes, clock, shared, keys};

    link.start(&mode);
    while (pipes.writes().size() < 3) std::this_thread::yield();
    link.stop();
    // Taken after stop(), so it is the final count that the later comparison relies on.
    const size_t writes = pipes.writes().size();
    EXPECT_EQ(mode, kOffline);

    // 5 is outside the modes 0 to 2, so any late write by the link would show.
    mode = 5;  // nothing writes it once stop() has returned
    // A real wait, not the fake clock, to give a thread that was still running time to act.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(pipes.writes().size(), writes);
    link.stop();  // a second stop is harmless
}

// Without a mode to report to, start() must not begin the exchange, and stop() must still return
// when nothing was started.
TEST(LinkThread, StartWithoutALinkModeRunsNothing) {
    FakeClock clock;
    ScriptedPipes pipes{clock};
    SharedInstrument shared;
    KeyPosting keys;
    UsbLink link{pipes, clock, shared, keys};
    link.start(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link.stop();
    EXPECT_TRUE(pipes.writes().empty());
}

}  // namespace
}  // namespace glintdeck::test
