// The ring's memory is reserved at start and stays flat: an hour of simulated time, the
// ring wrapping sixty times over, allocates nothing on the link's side or the follower's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

TEST(HistoryMemory, AnHourOfExchangesAllocatesNothing) {
    ScreenHistory history(history_budget_for_minutes(1));
    test::DemoSession demo(history);
    // The first minute: every lazily made thing (the sim's, the engine's) is in place.
    while (demo.clock().tick_ms() < 61'000) demo.next_exchange(0);
    history.catch_up();

    const uint64_t before = test::allocation_count();
    int exchanges = 0;
    while (demo.clock().tick_ms() < 3'601'000) {
        demo.next_exchange(0);
        if (++exchanges % 50 == 0) history.catch_up();
    }
    history.catch_up();
    EXPECT_EQ(test::allocation_count(), before);

    EXPECT_GT(history.ring().end(), 20'000u);  // the link really ran an hour
    EXPECT_EQ(history.ring().end() - history.ring().first(), history.ring().capacity());
    EXPECT_EQ(history.followed(), history.ring().end());
    const FrameSpan span = history.frames();
    EXPECT_GE(span.end - span.first, history.ring().capacity() - kKeyframeInterval);
}

uint64_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The ring and the keyframes are reserved, not written, at start: the memory of ten minutes
// becomes resident only as the minutes are kept.
TEST(HistoryMemory, AFreshHistoryIsNotResidentYet) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's calloc writes every byte it returns";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the thread sanitizer's calloc writes every byte it returns";
#endif
#endif
    const uint64_t before = resident_bytes();
    ScreenHistory history(history_budget_for_minutes(kDefaultHistoryMinutes));
    const uint64_t fresh = resident_bytes() - before;
    EXPECT_GT(history.memory_bytes(), 50'000'000u);
    EXPECT_LT(fresh, history.memory_bytes() / 8) << fresh << " bytes resident";
}

TEST(HistoryMemory, BudgetHoldsTheTimeAskedForWithinTheLimit) {
    const HistoryBudget standard = history_budget_for_minutes(kDefaultHistoryMinutes);
    EXPECT_FALSE(standard.clamped);
    EXPECT_GE(history_seconds(standard), 600.0);
    EXPECT_LE(standard.bytes, kHistoryMemoryLimit);
    std::printf("10 minutes: %u exchanges, %u keyframes, %.1f MB\n", standard.exchanges,
                standard.keyframes, standard.bytes / 1048576.0);

    const HistoryBudget greedy = history_budget_for_minutes(600);
    EXPECT_TRUE(greedy.clamped);
    EXPECT_LE(greedy.bytes, kHistoryMemoryLimit);
    // Cut down to the limit, not far below it.
    EXPECT_GT(greedy.bytes + exchange_slot_bytes() + keyframe_bytes(), kHistoryMemoryLimit);
    std::printf("limit: %.1f minutes kept\n", history_seconds(greedy) / 60.0);

    // The budget is what the history takes: the ring and the keyframes.
    ScreenHistory history(history_budget_for_exchanges(100));
    EXPECT_EQ(history.ring().memory_bytes() + 5 * keyframe_bytes(), history.memory_bytes());
}

}  // namespace
}  // namespace glintdeck
