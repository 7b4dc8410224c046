// The compositor against the plain word-wise loop (_reference) and the per-pixel search of
// the layers (_naive), on a screen laid out like the instrument's (frame, menu panel,
// graticule, two traces, status text) and on a dense random stack. Read the ratios
// X_reference / X. The floor writes the 300 KB picture once with memset: no compositor
// can be faster than it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench_screens.h"
#include "display/compositor.h"

namespace glintdeck {
namespace {

using bench::instrument_like_screen;

std::unique_ptr<LayerStore> dense_random_stack() {
    auto store = std::make_unique<LayerStore>();
    std::mt19937 random(7);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int i = 0; i < kShownBytes; ++i) {
            // And-ing two draws leaves a bit set about one time in four. The fixed seed gives both
            // dense benchmarks the same stack.
            store->layers[layer][i] = static_cast<uint8_t>(random() & random());
        }
        store->committed[layer] = layer <= 12;
    }
    return store;
}

// The compositor is a template argument, so both versions of a pair run through the same loop and
// must share this signature.
template <void (*Composite)(const LayerStore&, RgbSurface, ColourColumn)>
void run(benchmark::State& state, const LayerStore& store) {
    // Allocated once before the loop, so the measured time holds no allocation; each pass writes
    // over the picture of the last.
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        Composite(store, RgbSurface{pixels.data(), kScreenWidth}, ColourColumn::screen);
        // Nothing reads the pixels, so these two lines keep the compiler from dropping the writes.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_composite_into_naive(benchmark::State& state) {
    const auto store = instrument_like_screen();
    run<composite_into_naive>(state, *store);
}
void BM_composite_into_reference(benchmark::State& state) {
    const auto store = instrument_like_screen();
    run<composite_into_reference>(state, *store);
}
void BM_composite_into(benchmark::State& state) {
    const auto store = instrument_like_screen();
    run<composite_into>(state, *store);
}
void BM_composite_into_dense_naive(benchmark::State& state) {
    const auto store = dense_random_stack();
    run<composite_into_naive>(state, *store);
}
void BM_composite_into_dense_reference(benchmark::State& state) {
    const auto store = dense_random_stack();
    run<composite_into_reference>(state, *store);
}
void BM_composite_into_dense(benchmark::State& state) {
    const auto store = dense_random_stack();
    run<composite_into>(state, *store);
}

void BM_picture_memset_floor(benchmark::State& state) {
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        std::memset(pixels.data(), 0x5A, pixels.size() * sizeof pixels[0]);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_picture_memset_floor);
BENCHMARK(BM_composite_into_naive);
BENCHMARK(BM_composite_into_reference);
BENCHMARK(BM_composite_into);
BENCHMARK(BM_composite_into_dense_naive);
BENCHMARK(BM_composite_into_dense_reference);
BENCHMARK(BM_composite_into_dense);

}  // namespace
}  // namespace glintdeck
