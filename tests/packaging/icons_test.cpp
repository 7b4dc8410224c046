// The committed icon files are what glintdeck_icon_generator draws, at every size.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include "app/app_icon.h"
#include "app/icon_files.h"
#include "listed_options.h"

namespace glintdeck::test {
namespace {

QString icon_file(const QString& name) {
    return packaging_file("icons/" + name);
}

TEST(Icons, EachSizeIsTheGeneratorsPicture) {
    QStringList expected;
    for (int size : kAppIconSizes) {
        const QString name = app_icon_png_name(size);
        expected << name;
        const QImage committed(icon_file(name));
        ASSERT_FALSE(committed.isNull()) << name.toStdString();
        EXPECT_EQ(committed.size(), QSize(size, size)) << name.toStdString();
        EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32),
                  draw_app_icon(size).convertToFormat(QImage::Format_ARGB32))
            << name.toStdString()
            << " is out of date: run build/app/glintdeck_icon_generator packaging/icons";
    }
    // A size dropped from the list must not stay installed.
    EXPECT_EQ(QDir(packaging_file("icons")).entryList({"glintdeck-*.png"}, QDir::Files, QDir::Name),
              [&] {
                  QStringList sorted = expected;
                  sorted.sort();
                  return sorted;
              }());
}

// The scalable icon is the generator's text and draws the same picture as the PNGs.
TEST(Icons, ScalableIconDrawsTheSamePicture) {
    const std::string committed = read_text(icon_file(kAppIconSvgName));
    EXPECT_EQ(committed, app_icon_svg().toStdString())
        << "packaging/icons/glintdeck.svg is out of date";

    QSvgRenderer svg(QByteArray::fromStdString(committed));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, kAppIconSvgSize, kAppIconSvgSize));
    QImage drawn(kAppIconSvgSize, kAppIconSvgSize, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    const QImage png = draw_app_icon(kAppIconSvgSize).convertToFormat(QImage::Format_ARGB32);
    long difference = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = png.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    const double mean = double(difference) / (png.width() * png.height() * 4);
    EXPECT_LT(mean, 2.0) << "mean difference per channel";
}

}  // namespace
}  // namespace glintdeck::test
