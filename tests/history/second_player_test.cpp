// A second viewer of the past redraws into a player of its own: it shows its frames
// exactly, and the moment of the history's own player (the history window's) stays.
#include <gtest/gtest.h>

#include <vector>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"

namespace glintdeck {
namespace {

using test::DemoSession;
using test::picture_checksum;

TEST(SecondPlayer, RedrawsItsOwnFramesAndLeavesTheHistorysMoment) {
    ScreenHistory history(history_budget_for_exchanges(300));
    DemoSession demo(history, {}, test::demo_keys());
    std::vector<uint64_t> live;
    for (int i = 0; i < 160; ++i) {
        demo.next_exchange();
        live.push_back(picture_checksum(demo.layers()));
    }
    history.catch_up();

    constexpr uint64_t kWindowMoment = 50;
    ASSERT_TRUE(history.redraw(kWindowMoment));
    HistoryPlayer player;
    Exchange buffer;
    FrameSnapshot data;
    for (const uint64_t frame : {120u, 10u, 90u, 159u}) {
        ASSERT_TRUE(history.redraw_into(player, buffer, frame));
        EXPECT_EQ(picture_checksum(player.layers()), live[frame]) << "frame " << frame;
        history.player_frame_data(player, frame, data);
        EXPECT_EQ(data.frame_number, frame + 1);
        EXPECT_EQ(picture_checksum(history.redraw_layers()), live[kWindowMoment])
            << "the history's own moment moved with frame " << frame;
    }
    EXPECT_FALSE(history.redraw_into(player, buffer, 160));
}

}  // namespace
}  // namespace glintdeck
