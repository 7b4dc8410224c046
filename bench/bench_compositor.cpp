// The word-wise compositor against the per-pixel search of the layers, on a screen laid out
// like the instrument's (frame, menu panel, graticule, two traces, status text) and on a
// dense random stack. Read the ratio of each pair: X_reference / X.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "display/compositor.h"

namespace glintdeck {
namespace {

// The clear after the commit gives the next picture a blank buffer; without it the frame lines
// would show up again in every layer drawn after them.
void commit(LayerStore& store, FrameBuffer& fb, uint8_t layer) {
    commit_layer(store, fb, layer);
    clear_frame_buffer(fb);
}

std::unique_ptr<LayerStore> instrument_like_screen() {
    auto store = std::make_unique<LayerStore>();
    FrameBuffer fb;
    for (uint8_t layer = 0; layer <= 12; ++layer) commit(*store, fb, layer);  // start-up
    for (int x = 0; x < kScreenWidth; ++x) {
        for (int y : {0, 17, 218, 233}) fb.set_pixel(x, y);
    }
    commit(*store, fb, 12);
    for (int y = 18; y <= 218; ++y) {
        for (int x = 264; x < kScreenWidth; ++x) {
            // Cells of 8 x 9 pixels, two of every three filled: y = 18, x = 264 gives 2 + 33 = 35,
            // remainder 2, so set; the next cell gives 36, remainder 0, so blank.
            if ((y / 9 + x / 8) % 3 != 0) fb.set_pixel(x, y);  // text-like menu panel
        }
    }
    commit(*store, fb, 11);
    for (int y = 18; y <= 218; ++y) {
        for (int x = 13; x <= 263; ++x) {
            // Lines every 25 pixels and dots every 5. From 13 to 263 that makes ten divisions
            // across, from 18 to 218 eight down, with a line on both ends.
            if ((x - 13) % 25 == 0 || (y - 18) % 25 == 0 ||
                ((x - 13) % 5 == 0 && (y - 18) % 5 == 0))
                fb.set_pixel(x, y);
        }
    }
    commit(*store, fb, 10);
    for (int x = 13; x <= 263; ++x) fb.set_pixel(x, 118 + (x % 50 < 25 ? -40 : 40));
    commit(*store, fb, 6);
    for (int x = 13; x <= 263; ++x) fb.set_pixel(x, 30 + x / 2);
    commit(*store, fb, 1);
    for (int y = 220; y < 230; ++y) {
        for (int x = 0; x < 120; ++x) {
            if ((x + y) % 3 == 0) fb.set_pixel(x, y);
        }
    }
    commit(*store, fb, 0);
    return store;
}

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

void BM_composite_into_reference(benchmark::State& state) {
    const auto store = instrument_like_screen();
    run<composite_into_reference>(state, *store);
}
void BM_composite_into(benchmark::State& state) {
    const auto store = instrument_like_screen();
    run<composite_into>(state, *store);
}
void BM_composite_into_dense_reference(benchmark::State& state) {
    const auto store = dense_random_stack();
    run<composite_into_reference>(state, *store);
}
void BM_composite_into_dense(benchmark::State& state) {
    const auto store = dense_random_stack();
    run<composite_into>(state, *store);
}

BENCHMARK(BM_composite_into_reference);
BENCHMARK(BM_composite_into);
BENCHMARK(BM_composite_into_dense_reference);
BENCHMARK(BM_composite_into_dense);

}  // namespace
}  // namespace glintdeck
