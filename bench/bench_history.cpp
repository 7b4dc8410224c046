// Redrawing a moment of a full history ring (ten minutes of the demo showing the spectrum,
// the costliest screen, at the default size): the worst case restores the keyframe before the
// moment and replays the kKeyframeInterval - 1 exchanges after it. The reference redraws the newest
// frame by replaying the whole ring from the start-up state, as a history without keyframes would
// (the ring is filled exactly from the session's start, so that replay is exact and does
// the same work per exchange; the setup checks it draws the same picture). Both report the heap
// allocations of their measured loop per iteration (counter "allocs"), which must be 0.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "history/history_player.h"
#include "history/screen_history.h"
#include "tests/history/demo_session.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

struct FullRing {
    FullRing()
        : history(history_budget_for_minutes(kDefaultHistoryMinutes)),
          demo(history, {}, test::spectrum_keys()) {
        const uint64_t exchanges = history.ring().capacity();
        for (uint64_t i = 0; i < exchanges; ++i) {
            demo.next_exchange(0);
            if (i % 64 == 0) history.catch_up();
        }
        history.catch_up();
    }
    ScreenHistory history;
    test::DemoSession demo;
};

FullRing& full_ring() {
    static FullRing ring;
    return ring;
}

void report_allocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(test::allocation_count() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_history_redraw_worst(benchmark::State& state) {
    ScreenHistory& history = full_ring().history;
    const FrameSpan span = history.frames();
    // The last frame before a keyframe, in the middle of the ring and at its oldest end;
    // alternating makes every redraw start from its keyframe.
    const uint64_t middle = (span.first + span.end) / 2;
    const uint64_t frames[2] = {middle - middle % kKeyframeInterval + kKeyframeInterval - 1,
                                span.first + kKeyframeInterval - 1};
    history.redraw(frames[0]);
    const uint64_t before = test::allocation_count();
    int i = 0;
    for (auto _ : state) {
        if (!history.redraw(frames[i++ & 1])) state.SkipWithError("frame not kept");
        benchmark::DoNotOptimize(history.redraw_layers().layers[1][0]);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_history_redraw_worst)->Unit(benchmark::kMillisecond);

void BM_history_redraw_reference(benchmark::State& state) {
    ScreenHistory& history = full_ring().history;
    const ExchangeRing& ring = history.ring();
    auto player = std::make_unique<HistoryPlayer>();
    auto exchange = std::make_unique<Exchange>();
    auto replay_all = [&] {
        player->reset(ring.first());
        for (uint64_t k = ring.first(); k < ring.end(); ++k) {
            ring.read(k, *exchange);
            player->apply(*exchange);
        }
    };
    replay_all();
    history.redraw(ring.end() - 1);
    if (std::memcmp(player->layers().layers, history.redraw_layers().layers,
                    sizeof player->layers().layers) != 0)
        state.SkipWithError("the replay without keyframes draws another picture");
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        replay_all();
        benchmark::DoNotOptimize(player->layers().layers[1][0]);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_history_redraw_reference)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glintdeck
