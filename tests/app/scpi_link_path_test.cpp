// A setting's path on the simulated instrument behind the real link, the program's key
// feeder and the display engine, stepped one state and one turn at a time on fake clocks:
// how many exchanges a setting one step away takes, that it is answered only once the
// engine has drawn the record, and the instrument unplugged in the middle of a path.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "app/wiring/key_feeder.h"
#include "display/refresh_engine.h"
#include "link/usb_link.h"
#include "remote/scpi_session.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

// The server's view of this link, as the program's SessionRemote gives it.
class LinkRemote final : public RemoteInstrument {
  public:
    LinkRemote(KeyFeeder& feeder, SharedInstrument& shared, std::atomic<int32_t>& mode)
        : feeder_(feeder), shared_(shared), mode_(mode) {}
    int32_t link_mode() const override { return mode_.load(); }
    KeyPressResult press_key(uint8_t code, uint64_t& ticket) override {
        if (mode_.load() == kOffline) return KeyPressResult::offline;
        ticket = feeder_.queue_remote_key(code);
        return ticket != 0 ? KeyPressResult::queued : KeyPressResult::full;
    }
    bool key_done(uint64_t ticket) override {
        return feeder_.remote_keys_done() >= ticket || mode_.load() == kOffline;
    }
    bool state_record(StateRecord& out) override {
        std::lock_guard lock(shared_.lock);
        out = shared_.data.state;
        return true;
    }
    bool latest_frame(FrameSnapshot&) override { return false; }
    bool screen_image(ImageFormat, std::string&) override { return false; }
    ExportContext export_context() const override { return {}; }

  private:
    KeyFeeder& feeder_;
    SharedInstrument& shared_;
    std::atomic<int32_t>& mode_;
};

class LinkPath : public ::testing::Test {
  protected:
    void SetUp() override {
        feeder.watch(&link_mode);
        feeder.follow_answers(&shared.state_records, &layers.records_shown);
        link.attach(&link_mode);
        engine.start_up();
    }
    void TearDown() override { link.attach(nullptr); }

    // One state of the link, then one turn of the engine (which turns at least as often
    // as the link changes state), unless the engine is held.
    void step() {
        link.link_step();
        if (engine_turns) engine.engine_turn();
    }
    bool run_until(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }
    // Executes a line, stepping the link while it waits; `during` runs after each call,
    // before the link's next state (a key just queued has not yet gone out).
    std::string ask(std::string_view line, const std::function<void()>& during = {}) {
        std::string reply;
        run_until([&] {
            const bool done = session.execute(line, reply);
            if (during) during();
            return done;
        });
        return reply;
    }
    StateRecord record() {
        std::lock_guard lock(shared.lock);
        return shared.data.state;
    }

    test::FakeClock clock{1000};
    test::FakeClock engine_clock;
    SimulatedInstrument sim{11, clock};
    SharedInstrument shared;
    LayerStore layers;
    RefreshEngine engine{shared, layers, engine_clock};
    bool engine_turns = true;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    KeyFeeder feeder{sim, keys, {}};
    UsbLink link{feeder, clock, shared, keys};
    LinkRemote remote{feeder, shared, link_mode};
    ScpiSettings settings{"1.0", false};
    ScpiSession session{remote, settings};
};

TEST_F(LinkPath, UnpluggedEndsWithAnExecutionErrorAndLeavesNoKey) {
    ASSERT_TRUE(run_until([&] { return link_mode.load() == kSynchronised; }));
    // Reaches the setting when nothing goes wrong, key by key through the real link.
    EXPECT_EQ(ask(":TIM:SCAL 1e-3;*OPC?;:TIM:SCAL?"), "1;+1.000000E-03\n");
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");

    // The zero level 150 sample units up, ten keys or more; the cable comes out once the
    // third key is queued, the first two answered.
    const uint64_t keys_before = session.plan_keys();
    bool pulled = false;
    const auto pull_after_two = [&] {
        if (!pulled && session.plan_keys() - keys_before >= 3) {
            sim.set_unplugged(true);
            pulled = true;
        }
    };
    EXPECT_EQ(ask(":CHAN1:OFFS 0.5;*OPC?", pull_after_two), "1\n");
    ASSERT_TRUE(pulled);
    EXPECT_EQ(ask(":SYST:ERR?"), "-200,\"Execution error;instrument offline\"\n");
    EXPECT_EQ(keys.waiting(), 0u);
    const uint64_t keys_pressed = session.plan_keys() - keys_before;
    EXPECT_EQ(keys_pressed, 3u);

    // Back again: the instrument keeps what it had, and no key of the path arrives late.
    sim.set_unplugged(false);
    sim.plug_in();
    ASSERT_TRUE(run_until([&] { return link_mode.load() == kSynchronised; }));
    const uint8_t position = record().ch1_position;
    run_until([] { return false; }, 400);
    EXPECT_EQ(record().ch1_position, position);
    EXPECT_LT(position, 252) << "the path stopped short of its end";
    EXPECT_EQ(keys.waiting(), 0u);
}

// One key: the first request after the command carries it, the record that answers it
// comes back in the same exchange, and *OPC? follows once the engine has drawn that record,
// wherever in its cycle the link was when the command came.
TEST_F(LinkPath, ASettingOneStepAwayAnswersWithinTwoExchanges) {
    ASSERT_TRUE(run_until([&] { return link_mode.load() == kSynchronised; }));
    struct Case {
        const char* line;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {":CHAN1:SCAL 0.2;*OPC?", ":CHAN1:SCAL?", "+2.000000E-01\n"},
        {":TIM:SCAL 5e-4;*OPC?", ":TIM:SCAL?", "+5.000000E-04\n"},
        {":STOP;*OPC?", ":RST?", "STOP\n"},
        {":RUN;*OPC?", ":RST?", "RUN\n"},
        {":KEY TIMEDIV:CW;*OPC?", ":TIM:SCAL?", "+2.500000E-04\n"},
    };
    int phase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < phase; ++i) step();  // the link elsewhere in its cycle
        phase = (phase + 1) % 3;
        const uint32_t before = sim.exchanges();
        EXPECT_EQ(ask(c.line), "1\n");
        EXPECT_LE(sim.exchanges() - before, 2u);
        EXPECT_EQ(ask(c.query), c.reply);
    }
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST_F(LinkPath, AKeyIsAnsweredOnlyOnceTheEngineHasDrawnItsRecord) {
    ASSERT_TRUE(run_until([&] { return link_mode.load() == kSynchronised; }));
    engine_turns = false;
    const uint8_t shown_range = record().ch1_vdiv_range;
    const std::string_view line = ":CHAN1:SCAL 0.2;*OPC?";
    std::string reply;
    bool answered = session.execute(line, reply);
    const uint32_t before = sim.exchanges();
    for (int i = 0; i < 20 && !answered; ++i) {
        step();
        answered = session.execute(line, reply);
    }
    EXPECT_FALSE(answered);
    EXPECT_GE(sim.exchanges() - before, 4u);
    EXPECT_NE(record().ch1_vdiv_range, shown_range) << "the record has come, undrawn";
    engine_turns = true;
    engine.engine_turn();
    EXPECT_TRUE(session.execute(line, reply));
    EXPECT_EQ(reply, "1\n");
    EXPECT_EQ(ask(":CHAN1:SCAL?"), "+2.000000E-01\n");
}

}  // namespace
}  // namespace glintdeck
