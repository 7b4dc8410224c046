// One repaint of the screen area at the window's real size: the kept pictures and our own
// row and column maps against a new picture per repaint stretched by QPainter::drawImage.
// Read the ratio BM_paint_screen_reference / BM_paint_screen; the allocations counter is
// per repaint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "app/output/screen_picture.h"
#include "bench_screens.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

// The screen area of the window with its default dialog font, as the window tests find it.
constexpr ScreenRect kWindowScreenArea{15, 85, 15 + 548, 85 + 422};

template <typename Paint>
void run(benchmark::State& state, Paint paint) {
    const auto store = bench::instrument_like_screen();
    QImage window(kWindowScreenArea.right + 20, kWindowScreenArea.bottom + 20,
                  QImage::Format_RGB32);
    QPainter painter(&window);
    paint(painter, *store);  // sizes the kept pictures once
    const uint64_t allocations = test::allocation_count();
    for (auto _ : state) {
        paint(painter, *store);
        benchmark::DoNotOptimize(window.constBits());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(test::allocation_count() - allocations),
                           benchmark::Counter::kAvgIterations);
}

void BM_paint_screen_reference(benchmark::State& state) {
    run(state, [](QPainter& painter, LayerStore& store) {
        paint_screen_reference(painter, store, kWindowScreenArea);
    });
}

void BM_paint_screen(benchmark::State& state) {
    ScreenPainter screen;
    run(state, [&screen](QPainter& painter, LayerStore& store) {
        screen.paint(painter, store, kWindowScreenArea);
    });
}

BENCHMARK(BM_paint_screen_reference);
BENCHMARK(BM_paint_screen);

}  // namespace
}  // namespace glintdeck
