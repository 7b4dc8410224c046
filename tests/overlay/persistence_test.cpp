// Persistence over a demo session: the pixels lit are exactly those lit in the trace layers
// of the kept frames' history pictures, a change of settings clears it, and taking a frame
// allocates nothing.
#include "overlay/persistence.h"

#include <gtest/gtest.h>

#include <vector>

#include "history/screen_history.h"
#include "overlay/persistence_feed.h"
#include "overlay/screen_axes.h"
#include "sim/front_panel_codes.h"
#include "tests/history/demo_session.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

using test::DemoSession;
using test::ScriptedKey;

// The layers whose pixels count as trace. Whatever the history draws in its other layers is left
// out of the expected picture.
constexpr uint8_t kTraceLayers[] = {kCh1TraceLayer, kMathLayer, kCh2TraceLayer};

// The grid pixels lit in any trace layer of the history's pictures of frames [first, end).
std::vector<bool> lit_in_history(ScreenHistory& history, uint64_t first, uint64_t end) {
    // A union over the frames: a pixel is set once any one of them lights it, and nothing clears
    // it again. Pixels outside the grid stay false.
    std::vector<bool> lit(kScreenWidth * kScreenHeight, false);
    for (uint64_t k = first; k < end; ++k) {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a vector.
        EXPECT_TRUE(history.redraw(k));
        LayerStore& layers = history.redraw_layers();
        // The lock lasts for one pass of the loop: it is held while the layers are read and
        // released before the next frame is redrawn into them.
        MutexLock hold(layers.screen_lock);
        for (int y = kGridTop; y <= kGridBottom; ++y)
            for (int x = kGridLeft; x <= kGridRight; ++x)
                for (uint8_t l : kTraceLayers)
                    if (layers.layers[l][FrameBuffer::offset(x, y)] & FrameBuffer::mask(x))
                        lit[y * kScreenWidth + x] = true;
    }
    return lit;
}

// Counts missing and surplus pixels alike over the whole screen. As the expected picture is dark
// outside the grid, persistence must be dark there too.
int count_differences(const Persistence& persistence, const std::vector<bool>& expected) {
    int differences = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            differences += persistence.lit(x, y) != expected[y * kScreenWidth + x];
    return differences;
}

int count_lit(const std::vector<bool>& lit) {
    int n = 0;
    for (bool b : lit) n += b;
    return n;
}

// The tests rely on one frame for each exchange, numbered from 0: after 40 exchanges the newest
// frame is 39. The history catches up once, after the last exchange.
void run(DemoSession& demo, ScreenHistory& history, int exchanges) {
    for (int i = 0; i < exchanges; ++i) demo.next_exchange();
    history.catch_up();
}

TEST(Persistence, LightsExactlyThePixelsOfTheLastNHistoryPictures) {
    const std::vector<ScriptedKey> no_keys;
    // The expected pictures are redrawn from old frames, so the budget has to outlast the session,
    // here 30 + 3 x 12 = 66 exchanges.
    ScreenHistory history(history_budget_for_exchanges(200));
    DemoSession demo(history, {}, no_keys);
    run(demo, history, 30);
    Persistence persistence;
    PersistenceFeed feed;
    for (int n : {1, 8, 64}) {
        persistence.set_mode(PersistenceMode::frames, n);
        // The feed has already passed these frames for the previous n; the restart lets it hand
        // over past ones again.
        feed.restart();
        // Turned on, it fills at once from the past...
        feed.catch_up(history, persistence);
        uint64_t end = history.frames().end;
        // Capping n at end keeps the unsigned subtraction from wrapping. With n = 64 there are
        // first 54 frames, so first is 0; after 12 more it is 66 - 64 = 2, and the two oldest must
        // be gone.
        uint64_t first = end - std::min<uint64_t>(n, end);
        auto expected = lit_in_history(history, first, end);
        EXPECT_EQ(count_differences(persistence, expected), 0) << n << " frames, at start";
        // ...and goes on with the frames that follow.
        run(demo, history, 12);
        EXPECT_EQ(feed.catch_up(history, persistence),
                  std::min(n, 12));  // older ones would drop out
        end = history.frames().end;
        first = end - std::min<uint64_t>(n, end);
        expected = lit_in_history(history, first, end);
        EXPECT_EQ(count_differences(persistence, expected), 0) << n << " frames";
        if (n == 8) {
            // The demo's trace moves: eight frames light more than the newest alone.
            EXPECT_GT(count_lit(expected), count_lit(lit_in_history(history, end - 1, end)));
        }
    }
}

TEST(Persistence, InfiniteCountsEveryFrameSinceItsStartAndClearsOnDemand) {
    const std::vector<ScriptedKey> no_keys;
    ScreenHistory history(history_budget_for_exchanges(200));
    DemoSession demo(history, {}, no_keys);
    run(demo, history, 10);
    Persistence persistence;
    PersistenceFeed feed;
    persistence.set_mode(PersistenceMode::infinite, 1);
    feed.catch_up(history, persistence);
    // Infinite persistence begins with the newest frame and not with the past: of 10 frames it
    // takes number 9. After 40 more, end is 50 and 50 - 9 = 41 frames have been taken.
    const uint64_t start = history.frames().end - 1;
    run(demo, history, 40);
    feed.catch_up(history, persistence);
    EXPECT_EQ(persistence.taken(), 41u);
    EXPECT_EQ(count_differences(persistence, lit_in_history(history, start, history.frames().end)),
              0);

    persistence.clear();
    run(demo, history, 3);
    // Clearing empties the picture but does not send the feed back, so only the three new frames
    // are handed over.
    EXPECT_EQ(feed.catch_up(history, persistence), 3);
    const uint64_t end = history.frames().end;
    EXPECT_EQ(count_differences(persistence, lit_in_history(history, end - 3, end)), 0);
}

TEST(Persistence, ClearsWhenTheTimebaseChanges) {
    // The timebase knob turns at exchange 20: frames from its answer on are drawn on
    // another scale, and the persistence keeps only those.
    const std::vector<ScriptedKey> keys = {{20, sim::knob_code(sim::kKnobTimePerDiv, 1)}};
    ScreenHistory history(history_budget_for_exchanges(200));
    DemoSession demo(history, {}, keys);
    run(demo, history, 40);
    Persistence persistence;
    PersistenceFeed feed;
    // A window of 64 is wider than the 40 frames of the session, so frames can be missing only
    // because of the change of settings, not because they aged out.
    persistence.set_mode(PersistenceMode::frames, 64);
    feed.catch_up(history, persistence);
    FrameSnapshot frame;
    uint64_t changed = 0;
    uint8_t newest_timebase = 0;
    // redrawn_frame_data is asked for the frame just redrawn, so each call follows a redraw of the
    // same number.
    history.redraw(39);
    history.redrawn_frame_data(39, frame);
    newest_timebase = frame.state.timebase;
    // Walks back from frame 38 to 0; testing before the decrement ends the unsigned loop without a
    // wrap. The first frame with another timebase ends the search, and changed is the one after
    // it.
    for (uint64_t k = 39; k-- > 0;) {
        history.redraw(k);
        history.redrawn_frame_data(k, frame);
        if (frame.state.timebase != newest_timebase) {
            changed = k + 1;
            break;
        }
    }
    // changed stays 0 if no other timebase is found, so this also proves that the knob took effect
    // before the counts are compared.
    ASSERT_GT(changed, 15u);
    EXPECT_EQ(persistence.taken(), 40 - changed);
    EXPECT_EQ(count_differences(persistence, lit_in_history(history, changed, 40)), 0);
}

TEST(Persistence, AFeedFarBehindCatchesUpInBoundedSteps) {
    const std::vector<ScriptedKey> no_keys;
    ScreenHistory history(history_budget_for_exchanges(400));
    DemoSession demo(history, {}, no_keys);
    run(demo, history, 5);
    Persistence infinite, eight;
    PersistenceFeed infinite_feed, eight_feed;
    infinite.set_mode(PersistenceMode::infinite, 1);
    eight.set_mode(PersistenceMode::frames, 8);
    // Takes just the newest of the five frames, which is the 1 in the total of 101 below; the 100
    // that follow arrive as 64 and 36.
    infinite_feed.catch_up(history, infinite);
    eight_feed.catch_up(history, eight);
    run(demo, history, 100);
    // Every frame counts for infinite persistence, 64 a call...
    EXPECT_EQ(infinite_feed.catch_up(history, infinite), 64);
    EXPECT_EQ(infinite_feed.catch_up(history, infinite), 36);
    EXPECT_EQ(infinite.taken(), 101u);
    // ...and only the last eight for eight frames, exactly as if it had kept up.
    EXPECT_EQ(eight_feed.catch_up(history, eight), 8);
    const uint64_t end = history.frames().end;
    EXPECT_EQ(count_differences(eight, lit_in_history(history, end - 8, end)), 0);
}

TEST(Persistence, TakingAFrameAndPaintingAllocateNothing) {
    const std::vector<ScriptedKey> no_keys;
    ScreenHistory history(history_budget_for_exchanges(200));
    DemoSession demo(history, {}, no_keys);
    // More than 64 frames, so the window is full before counting starts and each of the five later
    // frames also has to push an old one out.
    run(demo, history, 70);
    Persistence persistence;
    PersistenceFeed feed;
    persistence.set_mode(PersistenceMode::frames, 64);
    feed.catch_up(history, persistence);
    run(demo, history, 5);
    static uint32_t pixels[kScreenWidth * kScreenHeight];
    // Read after the session has run on, so that allocations by the demo and the history are not
    // counted.
    const uint64_t before = test::allocation_count();
    EXPECT_EQ(feed.catch_up(history, persistence), 5);
    persistence.paint_under({pixels, kScreenWidth});
    EXPECT_EQ(test::allocation_count(), before);
}

TEST(Persistence, PaintsOlderFramesFainterAndCountsInColours) {
    Persistence persistence;
    persistence.set_mode(PersistenceMode::frames, 4);
    // Static storage starts as zeros, so the layers not written here are blank in every picture.
    static uint8_t layers[kLayerCount][kFrameBufferBytes];
    FrameBuffer fb;
    fb.set_pixel(100, 100);
    std::copy(fb.bytes, fb.bytes + kFrameBufferBytes, layers[kCh1TraceLayer]);
    persistence.add_picture(layers);
    std::fill(layers[kCh1TraceLayer], layers[kCh1TraceLayer] + kFrameBufferBytes, 0);
    // The second picture lights only the neighbouring pixel, so each of the two pixels belongs to
    // one picture and its brightness shows that picture's age.
    fb.clear_pixel(100, 100);
    fb.set_pixel(101, 100);
    std::copy(fb.bytes, fb.bytes + kFrameBufferBytes, layers[kCh1TraceLayer]);
    persistence.add_picture(layers);
    static uint32_t pixels[kScreenWidth * kScreenHeight];
    persistence.paint_under({pixels, kScreenWidth});
    const uint32_t older = pixels[100 * kScreenWidth + 100],
                   newer = pixels[100 * kScreenWidth + 101];
    EXPECT_EQ(newer, layer_palette[kCh1TraceLayer].screen);
    // The mask compares a single colour channel; the check for a nonzero pixel after it makes sure
    // that fainter does not mean gone.
    EXPECT_LT(older & 0xFF0000, newer & 0xFF0000);
    EXPECT_NE(older, 0u);
    // Four frames on, the first has gone.
    for (int i = 0; i < 3; ++i) persistence.add_picture(layers);
    // Five pictures have gone in and the window holds the second to the fifth. Only the first lit
    // x 100; the other four all lit x 101.
    EXPECT_FALSE(persistence.lit(100, 100));
    EXPECT_TRUE(persistence.lit(101, 100));
    EXPECT_EQ(hit_colour(1, 100), 0x2040FFu);
    EXPECT_EQ(hit_colour(100, 100), 0xFF2000u);
}

}  // namespace
}  // namespace glintdeck
