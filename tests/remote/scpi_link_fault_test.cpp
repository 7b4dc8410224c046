// :SYSTem:LINK? says STALL for a link that keeps its mode but has not been answered for
// three seconds, and :SYSTem:FAULt makes the simulated instrument's faults while it runs.
#include <gtest/gtest.h>

#include "link/usb_link.h"
#include "remote/scpi_session.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

// A session's view of a link whose silence the test sets, with a simulator behind it (or
// none, as with a real instrument).
class SilentLink final : public RemoteInstrument {
  public:
    int32_t link_mode() const override { return mode; }
    // Keys and frames play no part in these tests, so the overrides here give the plainest refusal
    // or an empty result.
    KeyPressResult press_key(uint8_t, uint64_t&) override { return KeyPressResult::offline; }
    bool key_done(uint64_t) override { return true; }
    bool state_record(StateRecord&) override { return false; }
    bool latest_frame(FrameSnapshot&) override { return false; }
    bool screen_image(ImageFormat, std::string&) override { return false; }
    ExportContext export_context() const override { return {}; }
    uint32_t ms_without_answer() const override { return silent_ms; }
    bool make_fault(SimFault fault) override {
        // Without a simulator the && stops before the clock is touched, and the false becomes the
        // session's "faults need --demo" error. With one, the clock must be set as well, since it
        // is dereferenced.
        return sim && apply_sim_fault(*sim, fault, clock->tick_ms());
    }

    int32_t mode = kSynchronised;
    uint32_t silent_ms = 0;
    // Both pointers are borrowed: the test owns the simulator and the clock and must keep them
    // alive while the session runs.
    SimulatedInstrument* sim = nullptr;
    Clock* clock = nullptr;
};

std::string ask(ScpiSession& session, std::string_view line) {
    std::string reply;
    session.execute(line, reply);
    return reply;
}

struct LinkCase {
    int32_t mode;
    uint32_t silent_ms;
    const char* answer;
};

class LinkAnswer : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkAnswer, StallOnlyForASilentLinkThatIsNotOffline) {
    SilentLink link;
    link.mode = GetParam().mode;
    link.silent_ms = GetParam().silent_ms;
    const ScpiSettings settings{"1.0"};
    ScpiSession session(link, settings);
    EXPECT_EQ(ask(session, ":SYST:LINK?"), GetParam().answer);
}

// The limit is inclusive: 2999 ms still answers SYNC and 3000 ms answers STALL. An offline link
// answers OFFLINE even after 15000 ms, because the mode is decided before the silence counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkAnswer,
    testing::Values(LinkCase{kSynchronised, 0, "SYNC\n"}, LinkCase{kSynchronised, 2999, "SYNC\n"},
                    LinkCase{kSynchronised, 3000, "STALL\n"}, LinkCase{kOnline, 15000, "STALL\n"},
                    LinkCase{kOnline, 100, "ONLINE\n"}, LinkCase{kOffline, 15000, "OFFLINE\n"}));

TEST(SystemFault, DrivesTheSimulatorAndIsRefusedWithoutOne) {
    test::FakeClock clock{1000};
    SimulatedInstrument sim(3, clock);
    SilentLink link;
    const ScpiSettings settings{"1.0"};
    ScpiSession session(link, settings);
    // Sent while the link has no simulator, so the command parses but cannot be carried out.
    ask(session, ":SYST:FAUL UNPLUG");
    EXPECT_EQ(ask(session, ":SYST:ERR?"), "-221,\"Settings conflict;faults need --demo\"\n");

    link.sim = &sim;
    link.clock = &clock;
    uint8_t request[128] = {};
    ask(session, ":SYSTem:FAULt unplug");
    EXPECT_EQ(sim.pipe_write(kWritePipe, request, 128, 1000), 0);
    EXPECT_EQ(clock.total_slept_ms(), 0u);  // unplugged: at once
    ask(session, ":SYST:FAUL STALL");
    // One PLUG has to undo both the unplug and the stall before it, or the write below would not
    // take all 128 bytes.
    ask(session, ":SYST:FAUL PLUG");
    EXPECT_EQ(sim.pipe_write(kWritePipe, request, 128, 1000), 128);
    ask(session, ":SYST:FAUL stall");
    EXPECT_EQ(sim.pipe_write(kWritePipe, request, 128, 1000), 0);
    // The total runs from the start of the test, so exactly 1000 also shows that the successful
    // write slept for nothing.
    EXPECT_EQ(clock.total_slept_ms(), 1000u);  // stalled: the whole timeout
    ask(session, ":SYST:FAUL GLITCH");
    // An empty queue here means that every fault command since the first refusal was accepted.
    EXPECT_EQ(ask(session, ":SYST:ERR?"), "+0,\"No error\"\n");
    ask(session, ":SYST:FAUL melt");
    EXPECT_EQ(ask(session, ":SYST:ERR?"), "-224,\"Illegal parameter value\"\n");
    // The second read shows that the bad name queued one error and that reading removed it.
    EXPECT_EQ(ask(session, ":SYST:ERR?"), "+0,\"No error\"\n");
}

}  // namespace
}  // namespace glintdeck
