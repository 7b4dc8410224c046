// A history redraw shows exactly the screen the live session showed at that frame: live
// pictures are recorded as checksums during a demo run, then every kept frame is redrawn
// in the history's own engine, in order, backwards and at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"
#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

using test::DemoSession;
using test::picture_checksum;

std::vector<uint64_t> run_demo(ScreenHistory& history, DemoSession& demo, int exchanges) {
    std::vector<uint64_t> live;
    for (int i = 0; i < exchanges; ++i) {
        demo.next_exchange();
        live.push_back(picture_checksum(demo.layers()));
        if (i % 7 == 0) history.catch_up();  // the follower lags behind, as its thread does
    }
    history.catch_up();
    return live;
}

// The demo's tour of pages, modes and timebases, and the spectrum, whose engine keeps its
// magnitudes from turn to turn.
class EveryFrameTest : public ::testing::TestWithParam<const std::vector<test::ScriptedKey>*> {};

TEST_P(EveryFrameTest, EqualsTheLivePicture) {
    ScreenHistory history(history_budget_for_exchanges(400));
    DemoSession demo(history, {}, *GetParam());
    const std::vector<uint64_t> live = run_demo(history, demo, 200);
    // The screen changes from frame to frame: a redraw that ignored its frame would fail.
    EXPECT_GT(std::set<uint64_t>(live.begin(), live.end()).size(), 20u);

    const FrameSpan span = history.frames();
    ASSERT_EQ(span.first, 0u);
    ASSERT_EQ(span.end, 200u);
    for (uint64_t k = 0; k < span.end; ++k) {
        ASSERT_TRUE(history.redraw(k));
        ASSERT_EQ(picture_checksum(history.redraw_layers()), live[k]) << "frame " << k;
    }
    for (uint64_t k = span.end; k-- > 0;) {
        ASSERT_TRUE(history.redraw(k));
        ASSERT_EQ(picture_checksum(history.redraw_layers()), live[k]) << "backwards, frame " << k;
    }
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        const uint64_t k = random() % span.end;
        ASSERT_TRUE(history.redraw(k));
        ASSERT_EQ(picture_checksum(history.redraw_layers()), live[k]) << "random, frame " << k;
    }
    EXPECT_FALSE(history.redraw(span.end));
}

INSTANTIATE_TEST_SUITE_P(Scripts, EveryFrameTest,
                         ::testing::Values(&test::demo_keys(), &test::spectrum_keys()),
                         [](const auto& info) {
                             return std::string(info.param == &test::demo_keys() ? "demo_keys"
                                                                                 : "spectrum_keys");
                         });

TEST(HistoryRedraw, AFullRingKeepsItsNewestFramesExact) {
    constexpr uint32_t kSlots = 70;
    ScreenHistory history(history_budget_for_exchanges(kSlots));
    DemoSession demo(history);
    const std::vector<uint64_t> live = run_demo(history, demo, 230);

    const FrameSpan span = history.frames();
    EXPECT_EQ(span.end, 230u);
    // The oldest redrawable frame is the first keyframe inside the ring.
    EXPECT_GE(span.first, 230u - kSlots);
    EXPECT_LT(span.first, 230u - kSlots + kKeyframeInterval);
    EXPECT_EQ(span.first % kKeyframeInterval, 0u);
    for (uint64_t k = span.first; k < span.end; ++k) {
        ASSERT_TRUE(history.redraw(k));
        ASSERT_EQ(picture_checksum(history.redraw_layers()), live[k]) << "frame " << k;
    }
    EXPECT_FALSE(history.redraw(span.first - 1));
    EXPECT_FALSE(history.redraw(0));
}

TEST(HistoryRedraw, FramesAheadOfTheFollowerAreRedrawnToo) {
    ScreenHistory history(history_budget_for_exchanges(200));
    DemoSession demo(history);
    std::vector<uint64_t> live;
    for (int i = 0; i < 90; ++i) {
        demo.next_exchange();
        live.push_back(picture_checksum(demo.layers()));
    }
    EXPECT_EQ(history.followed(), 0u);  // no keyframe beyond the start-up one yet
    ASSERT_TRUE(history.redraw(89));
    EXPECT_EQ(picture_checksum(history.redraw_layers()), live[89]);
}

TEST(HistoryRedraw, FrameAtTickIsTheLastOneDrawnByThen) {
    ScreenHistory history(history_budget_for_exchanges(100));
    DemoSession demo(history);
    run_demo(history, demo, 40);
    uint32_t t10 = 0, t11 = 0;
    ASSERT_TRUE(history.frame_tick(10, t10));
    ASSERT_TRUE(history.frame_tick(11, t11));
    ASSERT_LT(t10, t11);
    uint64_t frame = 0;
    ASSERT_TRUE(history.frame_at_tick(t10, frame));
    EXPECT_EQ(frame, 10u);
    ASSERT_TRUE(history.frame_at_tick(t11 - 1, frame));
    EXPECT_EQ(frame, 10u);
    ASSERT_TRUE(history.frame_at_tick(t11 + 1000000, frame));
    EXPECT_EQ(frame, 39u);
    uint32_t t0 = 0;
    ASSERT_TRUE(history.frame_tick(0, t0));
    EXPECT_FALSE(history.frame_at_tick(t0 - 1, frame));

    history.set_time_origin(1'700'000'000'000'000, t0);
    EXPECT_EQ(history.frame_time_us(11), 1'700'000'000'000'000 + int64_t{t11 - t0} * 1000);
}

}  // namespace
}  // namespace glintdeck
