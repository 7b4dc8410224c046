// The committed icon files are what glintdeck_icon_generator draws, at every size. They
// are compared by the mean difference of their pixels rather than byte for byte: another
// Qt version rasterises edges a little differently, a changed drawing differs by far more.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "app/icon_files.h"
#include "app/views/app_icon.h"
#include "listed_options.h"

namespace glintdeck::test {
namespace {

QString icon_file(const QString& name) {
    return packaging_file("icons/" + name);
}

// Per channel of every pixel, from 0 (the same picture) to 255.
double mean_difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    long sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return double(sum) / (x.width() * x.height() * 4);
}

// Rasterising the same drawing again differs by about 0.15 at most (the SVG at 48 pixels);
// changing the colour of one trace a little already differs by 0.8.
constexpr double kSamePicture = 0.3;
const char* const kRegenerate =
    " is out of date: run build/app/glintdeck_icon_generator packaging/icons";

TEST(Icons, EachSizeIsTheGeneratorsPicture) {
    QStringList expected;
    for (int size : kAppIconSizes) {
        const QString name = app_icon_png_name(size);
        expected << name;
        const QImage committed(icon_file(name));
        ASSERT_FALSE(committed.isNull()) << name.toStdString();
        ASSERT_EQ(committed.size(), QSize(size, size)) << name.toStdString();
        EXPECT_LT(mean_difference(committed, draw_app_icon(size)), kSamePicture)
            << name.toStdString() << kRegenerate;
    }
    // A size dropped from the list must not stay installed.
    expected.sort();
    EXPECT_EQ(QDir(packaging_file("icons")).entryList({"glintdeck-*.png"}, QDir::Files, QDir::Name),
              expected);
}

TEST(Icons, ScalableIconDrawsTheSamePicture) {
    QSvgRenderer svg(icon_file(kAppIconSvgName));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, kAppIconSvgSize, kAppIconSvgSize));
    for (int size : {kAppIconSvgSize, 48}) {
        QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            svg.render(&p);
        }
        EXPECT_LT(mean_difference(drawn, draw_app_icon(size)), kSamePicture)
            << kAppIconSvgName << " drawn at " << size << kRegenerate;
    }
}

}  // namespace
}  // namespace glintdeck::test
