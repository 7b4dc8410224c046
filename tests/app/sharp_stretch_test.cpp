// The sharp enlargement of the screen: every instrument pixel the same size within a
// blend, the exact enlargement at a whole-number factor, and the window's choice between
// it and the nearest-neighbour stretch ("像素精确"), remembered.
#include "app/output/sharp_stretch.h"

#include <QAction>
#include <QImage>
#include <QSet>
#include <vector>

#include "app/output/screen_picture.h"
#include "app/views/screen_area.h"
#include "display/frame_buffer.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

std::vector<uint32_t> stretched(const std::vector<uint32_t>& source, int width, int height) {
    SharpStretch sharp;
    sharp.set_size(width, height);
    sharp.prepare(source.data(), kScreenWidth);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    sharp.stretch(0, height, out.data(), width);
    return out;
}

// The green of target row `y` summed: how wide the line in it shows.
int green_in_row(const std::vector<uint32_t>& image, int width, int y) {
    int sum = 0;
    for (int x = 0; x < width; ++x) sum += (image[static_cast<size_t>(y) * width + x] >> 8) & 0xFF;
    return sum;
}

// A one-pixel vertical line at every column of the screen in turn, at the window's
// 548 x 422: it covers 548 / 320 of a pixel's worth of light wherever it stands, where
// the nearest-neighbour stretch shows it 1 or 2 pixels wide. Rows likewise.
TEST(SharpStretch, EveryInstrumentPixelCoversTheSameArea) {
    const int w = 548, h = 422;
    const double column_light = 255.0 * w / kScreenWidth;
    const double row_light = 255.0 * h / kScreenHeight;
    for (int line = 0; line < kScreenWidth; ++line) {
        std::vector<uint32_t> source(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
        for (int y = 0; y < kScreenHeight; ++y)
            source[static_cast<size_t>(y) * kScreenWidth + line] = 0x00FF00;
        const auto out = stretched(source, w, h);
        ASSERT_NEAR(green_in_row(out, w, 100), column_light, 3.0) << "column " << line;
    }
    for (int line = 0; line < kScreenHeight; ++line) {
        std::vector<uint32_t> source(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
        source[static_cast<size_t>(line) * kScreenWidth + 5] = 0x00FF00;
        const auto out = stretched(source, w, h);
        int light = 0;
        for (int y = 0; y < h; ++y) light += (out[static_cast<size_t>(y) * w + 9] >> 8) & 0xFF;
        ASSERT_NEAR(light, row_light, 3.0) << "row " << line;
    }
}

TEST(SharpStretch, AWholeNumberFactorIsTheExactEnlargement) {
    std::vector<uint32_t> source(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (const int zoom : {1, 2, 3}) {
        const int w = kScreenWidth * zoom, h = kScreenHeight * zoom;
        const auto out = stretched(source, w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += out[static_cast<size_t>(y) * w + x] !=
                         source[static_cast<size_t>(y / zoom) * kScreenWidth + x / zoom];
        EXPECT_EQ(wrong, 0) << zoom;
    }
}

TEST(FittedPictureRect, WholeNumberZoomCentredWhenOneFitsElseTheWholeArea) {
    EXPECT_EQ(fitted_picture_rect(548, 422, ScreenScaling::sharp), (ScreenRect{0, 0, 548, 422}));
    EXPECT_EQ(fitted_picture_rect(700, 500, ScreenScaling::sharp), (ScreenRect{30, 16, 670, 484}));
    EXPECT_EQ(fitted_picture_rect(1000, 720, ScreenScaling::sharp), (ScreenRect{20, 9, 980, 711}));
    EXPECT_EQ(fitted_picture_rect(700, 500, ScreenScaling::exact), (ScreenRect{0, 0, 700, 500}));
}

QSet<QRgb> colours_of(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours;
}

// By default the window blends where two instrument pixels meet; "像素精确" shows only the
// picture's own colours, and the choice holds for the next run.
TEST_F(WindowTest, SharpByDefaultExactPixelsOneClickAwayAndRemembered) {
    FrameBuffer fb;
    for (int i = 0; i < 234; ++i) fb.set_pixel(i, i);
    commit_layer(backend.store, fb, 1);
    const QImage picture =
        composite_screen_picture(backend.store, ColourColumn::screen, qRgb(0, 0, 0));
    QWidget* screen = window->findChild<QWidget*>("screen");
    ASSERT_NE(screen, nullptr);
    const auto shot = [&] {
        return screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QAction* exact = window->action("exact_pixels");
    ASSERT_NE(exact, nullptr);
    EXPECT_TRUE(window->actions().contains(exact)) << "not in the context menu";
    EXPECT_FALSE(exact->isChecked());
    EXPECT_FALSE(colours_of(picture).contains(colours_of(shot()))) << "nothing blended";
    exact->trigger();
    EXPECT_TRUE(colours_of(picture).contains(colours_of(shot())));
    EXPECT_TRUE(load_settings(settings_path()).exact_pixels);

    FakeBackend next_backend;
    MainWindow next(next_backend);
    next.show();
    EXPECT_TRUE(next.action("exact_pixels")->isChecked());
    next.action("exact_pixels")->trigger();
    EXPECT_FALSE(load_settings(settings_path()).exact_pixels);
}

}  // namespace
}  // namespace glintdeck::test
