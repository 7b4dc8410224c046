// The whole chain on threads: simulated instrument, link thread and display-engine thread
// on the steady clock, observed through the trace layers of the layer store.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "display/layer_store.h"
#include "display/refresh_engine.h"
#include "link/clock.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/wait_for.h"

namespace glintdeck {
namespace {

std::vector<uint8_t> layer_copy(LayerStore& store, uint8_t layer) {
    std::lock_guard lock(store.screen_lock);
    return {store.layers[layer], store.layers[layer] + kFrameBufferBytes};
}

bool pixel(const std::vector<uint8_t>& layer, int x, int y) {
    return (layer[static_cast<size_t>(y * 40 + x / 8)] & (0x80 >> (x % 8))) != 0;
}

int pixels_on_row(const std::vector<uint8_t>& layer, int y) {
    int count = 0;
    for (int x = 0; x < 320; ++x) count += pixel(layer, x, y);
    return count;
}

TEST(SimScreen, LiveTracesAppearAndAStoppedPictureFollowsTheTimebase) {
    SteadyClock clock;
    SimulatedInstrument sim(3, clock);
    SharedInstrument shared;
    KeyPosting keys;
    LayerStore layers;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link(sim, clock, shared, keys);
    RefreshEngine engine(shared, layers, clock);
    engine.start();
    link.start(&link_mode);

    // The square wave's two levels, 0 V and 200 mV, are sample values 102 and 52: rows 93
    // and 43, each about half of the 248 trace columns wide.
    ASSERT_TRUE(
        wait_for([&] { return pixels_on_row(layer_copy(layers, kCh1TraceLayer), 43) > 100; },
                 std::chrono::seconds(3)));
    const auto live = layer_copy(layers, kCh1TraceLayer);
    EXPECT_GT(pixels_on_row(live, 93), 100);
    const int edges = pixels_on_row(live, 70);  // only the edges cross the middle
    EXPECT_GE(edges, 5);
    EXPECT_LE(edges, 10);
    EXPECT_TRUE(wait_for([&] { return pixels_on_row(layer_copy(layers, kCh2TraceLayer), 168) > 0; },
                         std::chrono::seconds(1)));

    post_key(link_mode, keys, sim::kKeyRunStop);
    ASSERT_TRUE(wait_for([&] { return sim.state().display_kind == 3; }, std::chrono::seconds(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last frames settle
    const auto stopped = layer_copy(layers, kCh1TraceLayer);
    const auto samples = [&] {
        std::lock_guard lock(shared.lock);
        return std::vector<uint8_t>(shared.data.ch1_samples,
                                    shared.data.ch1_samples + kSampleRecordSize);
    };
    const auto frozen = samples();
    // Half the time per division: the PC stretches the stopped picture; no new samples.
    post_key(link_mode, keys, sim::knob_code(sim::kKnobTimePerDiv, 1));
    EXPECT_TRUE(wait_for([&] { return layer_copy(layers, kCh1TraceLayer) != stopped; },
                         std::chrono::seconds(2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(samples(), frozen);
    EXPECT_NE(layer_copy(layers, kCh1TraceLayer), stopped);

    link.stop();
    engine.stop();
}

}  // namespace
}  // namespace glintdeck
