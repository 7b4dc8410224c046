// A setting's path on the simulated instrument behind the real link and the program's key
// feeder, the link stepped one state at a time on a fake clock: the instrument unplugged
// in the middle of the path ends it with an execution error, and no key of it is left to
// reach the instrument once it is back.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "app/wiring/key_feeder.h"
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

class UnpluggedPath : public ::testing::Test {
  protected:
    void SetUp() override {
        feeder.watch(&link_mode);
        link.attach(&link_mode);
    }
    void TearDown() override { link.attach(nullptr); }

    bool run_until(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            link.link_step();
            if (done()) return true;
        }
        return false;
    }
    // Executes a line, stepping the link while it waits; `during` runs after each step.
    std::string ask(std::string_view line, const std::function<void()>& during = {}) {
        std::string reply;
        run_until([&] {
            if (during) during();
            return session.execute(line, reply);
        });
        return reply;
    }
    StateRecord record() {
        std::lock_guard lock(shared.lock);
        return shared.data.state;
    }

    test::FakeClock clock{1000};
    SimulatedInstrument sim{11, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    KeyFeeder feeder{sim, keys, {}};
    UsbLink link{feeder, clock, shared, keys};
    LinkRemote remote{feeder, shared, link_mode};
    ScpiSettings settings{"1.0", false};
    ScpiSession session{remote, settings};
};

TEST_F(UnpluggedPath, EndsWithAnExecutionErrorAndLeavesNoKey) {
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

}  // namespace
}  // namespace glintdeck
