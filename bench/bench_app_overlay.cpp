// The large screen's overlays. One repaint of a 1920 x 1080 large screen with every overlay
// on (four cursors, the readout strip, a reference and 64 frames of persistence) against
// the plain repaint of the mirror alone; and persistence of 64 frames per new frame (taking
// the frame's picture and laying the kept frames under the screen) against compositing the
// screen's picture, which every repaint does anyway. Read the ratios X / X_reference; the
// allocs counter is per iteration.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>

#include "app/views/large_screen_overlay.h"
#include "app/views/large_screen_window.h"
#include "display/compositor.h"
#include "display/layer_store.h"
#include "overlay/persistence.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

const QSize kDevice(1920, 1080);

// A moving square wave on CH1 and a sine on CH2, committed as frame `n` would be.
void draw_frame(LayerStore& store, int n) {
    FrameBuffer ch1, ch2;
    for (int i = 0; i < 248; ++i) {
        const int x = 263 - i;
        ch1.set_pixel(x, ((i + n) / 20) % 2 ? 60 : 120);
        ch2.set_pixel(x, 150 + static_cast<int>(40 * std::sin((i + 3 * n) / 12.0)));
    }
    commit_layer(store, ch1, kCh1TraceLayer);
    commit_layer(store, ch2, kCh2TraceLayer);
}

FrameSnapshot sample_frame() {
    FrameSnapshot frame;
    frame.state.timebase = 11;
    frame.state.ch2_on = 1;
    for (int i = 0; i < kSampleRecordSize; ++i) {
        frame.ch1_samples[i] = static_cast<uint8_t>(i % 40 < 20 ? 90 : 150);
        frame.ch2_samples[i] = static_cast<uint8_t>(150 + 40 * std::sin(i / 12.0));
    }
    return frame;
}

QImage composite(LayerStore& store) {
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    paint_picture(store, {reinterpret_cast<uint32_t*>(picture.bits()), kScreenWidth},
                  ColourColumn::screen, 0);
    return picture;
}

void count_allocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(test::allocation_count() - before), benchmark::Counter::kAvgIterations);
}

// The strip's text needs a font, which needs an application (offscreen, no display).
void ensure_application() {
    static int argc = 3;
    static char name[] = "bench", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* app =
        QGuiApplication::instance() == nullptr ? new QGuiApplication(argc, argv) : nullptr;
    (void)app;
}

void BM_overlay_repaint(benchmark::State& state) {
    ensure_application();
    LayerStore store;
    draw_frame(store, 0);
    const QImage picture = composite(store);
    QImage frame(kDevice, QImage::Format_RGB32);
    LargeScreenOverlay overlay({});
    CursorSet cursors;
    const FrameSnapshot snapshot = sample_frame();
    place_default_cursors(cursors, snapshot.state);
    for (bool& shown : cursors.shown) shown = true;
    overlay.set_cursors(cursors);
    overlay.pin_frame(snapshot);
    overlay.set_persistence(PersistenceMode::frames, 64);
    for (int n = 0; n < 64; ++n) {
        draw_frame(store, n);
        MutexLock hold(store.screen_lock);
        overlay.persistence().add_picture(store.layers);
    }
    overlay.poll();
    const auto paint = [&] {
        render_large_screen(overlay.shown_picture(picture),
                            overlay.screen_area(large_screen_target(frame)));
        overlay.paint_over(large_screen_target(frame));
    };
    paint();  // the strip's text is laid out once
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(frame.constBits());
    }
    count_allocations(state, before);
}
BENCHMARK(BM_overlay_repaint);

void BM_overlay_repaint_reference(benchmark::State& state) {
    LayerStore store;
    draw_frame(store, 0);
    const QImage picture = composite(store);
    QImage frame(kDevice, QImage::Format_RGB32);
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        render_large_screen(picture, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    count_allocations(state, before);
}
BENCHMARK(BM_overlay_repaint_reference);

void BM_persistence_64_frames(benchmark::State& state) {
    LayerStore store;
    Persistence persistence;
    persistence.set_mode(PersistenceMode::frames, 64);
    for (int n = 0; n < 64; ++n) {
        draw_frame(store, n);
        MutexLock hold(store.screen_lock);
        persistence.add_picture(store.layers);
    }
    QImage picture = composite(store);
    const ScreenPixels pixels{reinterpret_cast<uint32_t*>(picture.bits()), kScreenWidth};
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        {
            MutexLock hold(store.screen_lock);
            persistence.add_picture(store.layers);
        }
        persistence.paint_under(pixels);
        benchmark::DoNotOptimize(picture.constBits());
    }
    count_allocations(state, before);
}
BENCHMARK(BM_persistence_64_frames);

void BM_persistence_64_frames_reference(benchmark::State& state) {
    LayerStore store;
    draw_frame(store, 0);
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    const RgbSurface surface{reinterpret_cast<uint32_t*>(picture.bits()), kScreenWidth};
    for (auto _ : state) {
        paint_picture(store, surface, ColourColumn::screen, 0);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_persistence_64_frames_reference);

}  // namespace
}  // namespace glintdeck
