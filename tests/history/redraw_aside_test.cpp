// A redraw aside (the watch's catches) draws the same pictures as the history window's
// redraw, and leaves the history window's redrawn frame as it was.

#include <gtest/gtest.h>

#include <vector>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"

namespace glintdeck {
namespace {

TEST(RedrawAside, SamePicturesWithoutDisturbingTheWindowsRedraw) {
    ScreenHistory history(history_budget_for_exchanges(200));
    test::DemoSession demo(history);
    std::vector<uint64_t> live;
    for (int k = 0; k < 160; ++k) {
        ASSERT_TRUE(demo.next_exchange());
        live.push_back(test::picture_checksum(demo.layers()));
    }
    history.catch_up();
    static uint32_t pixels[kScreenWidth * kScreenHeight];
    ASSERT_TRUE(history.redraw(40));
    for (uint64_t k : {150u, 3u, 97u}) {
        StateRecord state;
        ASSERT_TRUE(history.redraw_aside(k, RgbSurface{pixels, kScreenWidth}, &state));
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t p : pixels) {
            hash ^= p;
            hash *= 1099511628211ull;
        }
        EXPECT_EQ(hash, live[k]) << "frame " << k;
        EXPECT_EQ(test::picture_checksum(history.redraw_layers()), live[40]) << "after aside " << k;
    }
    EXPECT_FALSE(history.redraw_aside(500, RgbSurface{pixels, kScreenWidth}, nullptr));
}

}  // namespace
}  // namespace glintdeck
