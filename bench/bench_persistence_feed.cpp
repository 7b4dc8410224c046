// Persistence of 64 frames as the large screen runs it, per new frame of the demo: the feed
// redraws the frame from the history in a player of its own, takes its trace pixels and the
// 64 kept frames are laid under the picture. The reference is the redraw of the same frame
// by the history's own player, going on from the one before, which any exact picture of
// that frame costs; the difference is what persistence adds. The demo steps outside the
// measured time. Both report the heap allocations of their measured part ("allocs").
#include <benchmark/benchmark.h>

#include <vector>

#include "history/screen_history.h"
#include "overlay/persistence.h"
#include "overlay/persistence_feed.h"
#include "tests/history/demo_session.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

constexpr uint32_t kExchanges = 4000;

struct Session {
    Session() : history(history_budget_for_exchanges(kExchanges)), demo(history, {}, keys) {
        for (int i = 0; i < 100; ++i) demo.next_exchange();
        history.catch_up();
    }
    // The next exchange, kept and followed, outside the measured time.
    void step(benchmark::State& state) {
        state.PauseTiming();
        demo.next_exchange();
        history.catch_up();
        state.ResumeTiming();
    }
    const std::vector<test::ScriptedKey> keys;
    ScreenHistory history;
    test::DemoSession demo;
};

void BM_persistence_feed_64(benchmark::State& state) {
    Session session;
    Persistence persistence;
    PersistenceFeed feed;
    persistence.set_mode(PersistenceMode::frames, kMaxPersistenceFrames);
    feed.catch_up(session.history, persistence);
    static uint32_t pixels[kScreenWidth * kScreenHeight];
    uint64_t allocations = 0;
    for (auto _ : state) {
        session.step(state);
        const uint64_t before = test::allocation_count();
        feed.catch_up(session.history, persistence);
        persistence.paint_under({pixels, kScreenWidth});
        allocations += test::allocation_count() - before;
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_persistence_feed_64)->Iterations(2000);

void BM_persistence_feed_64_reference(benchmark::State& state) {
    Session session;
    session.history.redraw(session.history.frames().last());
    uint64_t allocations = 0;
    for (auto _ : state) {
        session.step(state);
        const uint64_t before = test::allocation_count();
        benchmark::DoNotOptimize(session.history.redraw(session.history.frames().last()));
        allocations += test::allocation_count() - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_persistence_feed_64_reference)->Iterations(2000);

}  // namespace
}  // namespace glintdeck
