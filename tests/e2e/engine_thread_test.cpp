// The refresh engine on its own thread, fed by a stand-in link thread that stores data and
// raises flags the way the dispatcher does, while this thread composites the layers as the
// window does. Run under ThreadSanitizer this shows the hand-over is race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "display/refresh_engine.h"
#include "link/dispatch_block.h"
#include "tests/support/golden.h"

namespace glintdeck {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kYellow = 0xFFFF00;

void store_state(SharedInstrument& shared, uint8_t ch1_position) {
    {
        MutexLock hold(shared.lock);
        shared.data.state.ch1_position = ch1_position;
        shared.data.state.menu_mark = 1;
    }
    raise_dispatch_flags(shared.flags, 9);  // a state record
}

void store_samples(SharedInstrument& shared, uint8_t value) {
    {
        MutexLock hold(shared.lock);
        std::memset(shared.data.ch1_samples, value, kSampleRecordSize);
    }
    raise_dispatch_flags(shared.flags, 4);  // CH1 samples
}

// Composites the layers as the window does, every 5 ms, until `done` accepts the picture
// or two seconds have passed.
template <typename Done>
bool composite_until(LayerStore& store, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done(test::composite_screen(store))) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(EngineThread, DrawsWhatALinkThreadStoresAndStopsOnRequest) {
    auto shared = std::make_unique<SharedInstrument>();
    auto store = std::make_unique<LayerStore>();
    SteadyClock clock;
    RefreshEngine engine(*shared, *store, clock);
    engine.start();
    engine.start();  // already running: no second thread

    std::atomic<bool> link_running{true};
    std::thread link([&] {
        uint8_t value = 100;
        while (link_running.load(std::memory_order_acquire)) {
            store_state(*shared, 127);
            std::this_thread::sleep_for(3ms);
            store_samples(*shared, value);
            value = value == 100 ? 101 : 100;  // the trace flickers between rows 91 and 92
            std::this_thread::sleep_for(7ms);
        }
    });
    const bool trace_shown = composite_until(*store, [](const test::ScreenPicture& p) {
        return p.at(200, 91) == kYellow || p.at(200, 92) == kYellow;
    });
    link_running.store(false, std::memory_order_release);
    link.join();
    EXPECT_TRUE(trace_shown);

    // A stopped picture follows a later position change within a few turns.
    store_samples(*shared, 100);
    std::this_thread::sleep_for(100ms);
    store_state(*shared, 137);
    EXPECT_TRUE(composite_until(*store, [](const test::ScreenPicture& p) {
        return p.at(200, 101) == kYellow && p.at(200, 91) != kYellow;
    }));
    EXPECT_TRUE(composite_until(*store, [&](const test::ScreenPicture&) {
        MutexLock hold(shared->lock);
        return shared->data.state.menu_mark == 0;
    }));

    const auto before_stop = std::chrono::steady_clock::now();
    engine.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before_stop, 1s);
    const uint32_t count = store->change_count.load();
    store_samples(*shared, 120);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(store->change_count.load(), count);  // no turn after stop
    EXPECT_EQ(shared->flags.new_data.load(), 1);
    engine.stop();  // a second stop does nothing
}

}  // namespace
}  // namespace glintdeck
