// A session of the link with the simulated instrument, recorded and played back to a link
// that numbers its requests differently: the replay must bring the same data to the stores.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "capture_test_support.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

// The first `dead_writes` writes fail at once, as with the cable out; then the calls go on.
class LateCable final : public UsbPipes {
  public:
    // Holds the wrapped pipes by reference, so they must outlive this object.
    LateCable(UsbPipes& pipes, int dead_writes) : pipes_(pipes), dead_writes_(dead_writes) {}
    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override {
        // A dead write returns before it reaches the wrapped pipes, so the replay does not see it
        // and no record is spent on it. Reads are passed on from the start.
        if (dead_writes_ > 0) {
            --dead_writes_;
            return 0;
        }
        return pipes_.pipe_write(pipe, buffer, length, timeout_ms);
    }
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override {
        return pipes_.pipe_read(pipe, buffer, length, timeout_ms);
    }

  private:
    UsbPipes& pipes_;
    int dead_writes_;
};

// The link is given references to shared and keys, so both are declared before it: members are
// built in order and destroyed in reverse.
struct Session {
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link;
    bool synchronised = false;

    Session(UsbPipes& pipes, Clock& clock) : link(pipes, clock, shared, keys) {
        link.attach(&link_mode);
    }
    ~Session() { link.attach(nullptr); }
    void run(int states) {
        for (int i = 0; i < states; ++i) {
            link.link_step();
            // Latched after each step: once true it stays true, even if the link later goes
            // offline, as it does at the end of the replay.
            synchronised |= link_mode.load() == kSynchronised;
        }
    }
};

bool same_stores(SharedInstrument& a, SharedInstrument& b) {
    // One scoped_lock takes both locks, which cannot deadlock against a thread that takes them in
    // the other order.
    std::scoped_lock lock(a.lock, b.lock);
    const InstrumentData& x = a.data;
    const InstrumentData& y = b.data;
    return std::memcmp(x.ch1_samples, y.ch1_samples, sizeof x.ch1_samples) == 0 &&
           std::memcmp(x.ch2_samples, y.ch2_samples, sizeof x.ch2_samples) == 0 &&
           std::memcmp(x.spectrum_input, y.spectrum_input, sizeof x.spectrum_input) == 0 &&
           std::memcmp(x.stored_ch1, y.stored_ch1, sizeof x.stored_ch1) == 0 &&
           std::memcmp(x.stored_ch2, y.stored_ch2, sizeof x.stored_ch2) == 0 &&
           x.state.menu_id == y.state.menu_id && x.state.timebase == y.state.timebase;
}

TEST(CaptureWithTheLink, AReplayedSessionFillsTheStoresAsTheLiveOneDid) {
    const std::string path = temp_capture_path("link_session");
    FakeClock live_clock(1000);
    SimulatedInstrument instrument(7, live_clock);
    std::string error;
    auto recorder = CaptureRecorder::open(path, instrument, live_clock, error);
    ASSERT_TRUE(recorder) << error;
    Session live(*recorder, live_clock);
    live.run(60);
    // Posted between the two runs, so that the capture covers steps both before and after a key.
    post_key(live.link_mode, live.keys, sim::kKeyCh1Menu);
    live.run(60);
    ASSERT_TRUE(live.synchronised);
    recorder.reset();  // the file is complete

    // Starts at 50000 where the live clock started at 1000, so the replay cannot lean on equal
    // tick values.
    FakeClock clock(50000);
    auto replay = CaptureReplay::open(path, clock, error);
    ASSERT_TRUE(replay) << error;
    LateCable late(*replay, 3);  // three greetings lost: the replaying link counts from 4
    Session replayed(late, clock);
    // The live session took 60 + 60 = 120 steps; the 6 more allow two for each of the three lost
    // writes. No key is posted here, and the stores have to match all the same.
    replayed.run(2 * 3 + 120);
    EXPECT_TRUE(replayed.synchronised) << "recorded frames passed the sequence check";
    EXPECT_EQ(replay->records_left(), 0u);
    EXPECT_TRUE(same_stores(live.shared, replayed.shared));
    // With no record left, a few more steps must bring the link down; the stores are compared
    // before this.
    replayed.run(4);
    EXPECT_EQ(replayed.link_mode.load(), kOffline) << "the end of the capture unplugs";
    std::remove(path.c_str());
}

}  // namespace
}  // namespace glintdeck
