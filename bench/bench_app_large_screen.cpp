// The large screen's frame: the whole-factor block copy into a kept frame against the plain
// Qt way (QImage::scaled without smoothing, then drawn centred on a new black frame). Read
// the ratio of the pair: X_reference / X.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "app/views/large_screen_window.h"

namespace glintdeck {
namespace {

QImage sample_picture() {
    QImage picture(320, 234, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, (x ^ y) & 0xFF));
    return picture;
}

// A full-HD monitor: factor 4, 1280 x 936 of picture in black margins.
const QSize kDevice(1920, 1080);

void BM_large_screen_frame(benchmark::State& state) {
    const QImage picture = sample_picture();
    QImage frame(kDevice, QImage::Format_RGB32);
    for (auto _ : state) {
        render_large_screen(picture, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_large_screen_frame);

void BM_large_screen_frame_reference(benchmark::State& state) {
    const QImage picture = sample_picture();
    const int scale = large_screen_scale(kDevice);
    for (auto _ : state) {
        QImage frame(kDevice, QImage::Format_RGB32);
        frame.fill(Qt::black);
        const QImage big =
            picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&frame);
        painter.drawImage((kDevice.width() - big.width()) / 2,
                          (kDevice.height() - big.height()) / 2, big);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_large_screen_frame_reference);

}  // namespace
}  // namespace glintdeck
