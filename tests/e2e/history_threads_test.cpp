// The history on threads: the link thread appends, the follower thread takes keyframes and
// this thread redraws, all at once, while the live engine mirrors. Once the link stops,
// the newest frame redrawn is the live screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "display/compositor.h"
#include "display/layer_store.h"
#include "display/refresh_engine.h"
#include "history/screen_history.h"
#include "link/clock.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"

namespace glintdeck {
namespace {

std::vector<uint32_t> picture(LayerStore& layers) {
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
    paint_picture(layers, RgbSurface{pixels.data(), kScreenWidth}, ColourColumn::screen, 0);
    return pixels;
}

TEST(HistoryThreads, RedrawsWhileTheSessionRunsAndEndsOnTheLiveScreen) {
    SteadyClock clock;
    SimulatedInstrument sim(11, clock);
    SharedInstrument shared;
    KeyPosting keys;
    LayerStore layers;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link(sim, clock, shared, keys);
    RefreshEngine engine(shared, layers, clock);
    ScreenHistory history(history_budget_for_exchanges(64));
    link.set_exchange_tap(&history);
    history.start(clock);
    engine.start();
    link.start(&link_mode);

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
    int redraws = 0;
    bool pressed = false;
    while (std::chrono::steady_clock::now() < end) {
        const FrameSpan span = history.frames();
        if (!span.empty()) {
            // Back and forth over the kept frames while the ring moves under them.
            const uint64_t frame = span.first + (redraws * 7) % (span.end - span.first);
            if (history.redraw(frame)) ++redraws;
            (void)picture(history.redraw_layers());
        }
        if (!pressed && link_mode.load() == kSynchronised) {
            post_key(link_mode, keys, sim::kKeyMeasure);
            pressed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    link.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the engine draws the last
    engine.stop();
    history.stop();
    history.catch_up();

    EXPECT_GT(redraws, 20);
    const FrameSpan span = history.frames();
    ASSERT_FALSE(span.empty());
    EXPECT_GE(span.end, 10u);
    ASSERT_TRUE(history.redraw(span.last()));
    EXPECT_EQ(picture(history.redraw_layers()), picture(layers));
}

}  // namespace
}  // namespace glintdeck
