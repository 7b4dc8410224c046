// The ring at its overwrite boundary, and the follower that falls behind it.
#include "history/exchange_ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"

namespace glintdeck {
namespace {

// Exchange i carries tick 1000 + i and the byte i at the head of its frame.
void append_numbered(ExchangeRing& ring, int count) {
    std::vector<uint8_t> frame(UsbLink::kRxBufferSize);
    for (int i = 0; i < count; ++i) {
        frame[0] = static_cast<uint8_t>(i);
        ring.append(frame.data(), 100, kOnline, 1000u + static_cast<uint32_t>(i));
    }
}

TEST(ExchangeRing, HoldsExactlyTheLastCapacityExchanges) {
    ExchangeRing ring(4);
    append_numbered(ring, 6);  // exchanges 0 and 1 are overwritten by 4 and 5
    EXPECT_EQ(ring.first(), 2u);
    EXPECT_EQ(ring.end(), 6u);
    auto exchange = std::make_unique<Exchange>();
    uint32_t tick = 0;
    for (uint64_t index : {1u, 6u}) {  // just overwritten, not yet appended
        EXPECT_FALSE(ring.read(index, *exchange)) << index;
        EXPECT_FALSE(ring.tick_of(index, tick)) << index;
    }
    for (uint64_t index : {2u, 5u}) {  // the oldest and the newest kept
        ASSERT_TRUE(ring.read(index, *exchange)) << index;
        EXPECT_EQ(exchange->frame[0], index);
        EXPECT_EQ(exchange->tick_ms, 1000u + index);
        EXPECT_EQ(exchange->length, 100);
        ASSERT_TRUE(ring.tick_of(index, tick));
        EXPECT_EQ(tick, 1000u + index);
    }
}

// A follower starved for longer than the ring's span starts over at the oldest kept
// exchange and catches up to the newest, taking keyframes from there on.
TEST(ExchangeRing, AFollowerThatFellBehindStartsOverInsideTheRing) {
    constexpr uint32_t kSlots = 70;
    ScreenHistory history(history_budget_for_exchanges(kSlots));
    test::DemoSession demo(history);
    for (int i = 0; i < 230; ++i) demo.next_exchange();  // no catch_up on the way
    ASSERT_EQ(history.ring().first(), 230u - kSlots);
    history.catch_up();
    EXPECT_EQ(history.followed(), 230u);
    const FrameSpan span = history.frames();
    ASSERT_FALSE(span.empty());
    // The restart at the oldest kept exchange, 160, is a keyframe boundary: its first
    // keyframe is taken there.
    EXPECT_EQ(span.first, 160u);
    EXPECT_EQ(span.end, 230u);
    EXPECT_TRUE(history.redraw(span.last()));
    EXPECT_FALSE(history.redraw(span.first - 1));
}

// On the steady clock the follower sleeps until the ring has gained a batch of exchanges,
// then catches up to the newest; stop() ends its wait.
TEST(HistoryFollower, CatchesUpWhenABatchOfExchangesHasCome) {
    ScreenHistory history(history_budget_for_exchanges(64));
    test::DemoSession demo(history);
    SteadyClock clock;
    history.start(clock);
    for (int i = 0; i < 8; ++i) demo.next_exchange();
    for (int i = 0; i < 500 && history.followed() < 8; ++i) clock.sleep_ms(10);
    EXPECT_EQ(history.followed(), 8u);
    history.stop();
}

}  // namespace
}  // namespace glintdeck
