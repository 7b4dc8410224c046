// The palette PNG of the SCPI screen keeps every pixel of the picture, and refuses a
// picture with more colours than a palette of 16 holds.
#include "app/serving/palette_png.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/output/screen_picture.h"
#include "bench/bench_screens.h"

namespace glintdeck {
namespace {

QImage decoded(const QByteArray& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(PalettePng, KeepsEveryPixelOfTheScreen) {
    const auto store = bench::instrument_like_screen();
    const QImage picture = composite_screen_picture(*store, ColourColumn::screen, qRgb(0, 0, 0));
    const auto png = encode_palette_png(picture);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(static_cast<uint8_t>(png->at(25)), 3) << "IHDR colour type: palette";
    const QImage back = decoded(*png);
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << ", " << y;
}

TEST(PalettePng, SeventeenColoursAreRefused) {
    QImage picture(32, 2, QImage::Format_RGB32);
    for (int x = 0; x < 32; ++x) {
        picture.setPixel(x, 0, qRgb(x < 16 ? x * 8 : 0, 0, 0));
        picture.setPixel(x, 1, qRgb(0, 0, 0));
    }
    EXPECT_TRUE(encode_palette_png(picture).has_value());  // 16 colours
    picture.setPixel(31, 1, qRgb(1, 2, 3));
    EXPECT_FALSE(encode_palette_png(picture).has_value());
}

}  // namespace
}  // namespace glintdeck
