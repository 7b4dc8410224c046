/*
 * Draws the application icon from shapes placed as fractions of its side, so the same code serves
 * each size. paint_app_icon works from back to front: bezel, black screen, graticule, then the two
 * traces. draw_app_icon runs it on a transparent image, and app_icon collects one image per listed
 * size.
 */
#include "app/views/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace glintdeck {

namespace {

void draw_bezel(QPainter& p, double s) {
    p.setPen(QPen(QColor(0x30, 0x63, 0x9C), s * 0.04));
    p.setBrush(QColor(0x20, 0x24, 0x2A));
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.12, s * 0.88, s * 0.76), s * 0.08, s * 0.08);
}

void draw_graticule(QPainter& p, const QRectF& screen) {
    // Width 0 is a cosmetic pen, one pixel wide at any scale; alpha 90 lets the black show
    // through.
    p.setPen(QPen(QColor(0xDE, 0xDE, 0xDE, 90), 0));
    for (int i = 1; i < 4; ++i) {
        const double x = screen.left() + screen.width() * i / 4;
        const double y = screen.top() + screen.height() * i / 4;
        p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
        p.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
    }
}

void draw_trace(QPainter& p, const QRectF& screen, double phase, QColor colour, double s) {
    QPainterPath path;
    // 65 points cover one and a half periods. The swing of 0.32 keeps the curve between 0.18 and
    // 0.82 of the screen's height.
    for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        const double y = screen.center().y() -
                         std::sin(t * 2 * std::numbers::pi * 1.5 + phase) * screen.height() * 0.32;
        const QPointF pt(screen.left() + t * screen.width(), y);
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    // At size 16 the factor gives 0.56, which is raised to 1.0 so that the trace does not fade.
    p.setPen(QPen(colour, std::max(1.0, s * 0.035), Qt::SolidLine, Qt::RoundCap));
    // The bezel's brush is still set and would otherwise fill the open path.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

}  // namespace

void paint_app_icon(QPainter& p, double s) {
    p.setRenderHint(QPainter::Antialiasing);
    draw_bezel(p, s);
    const QRectF screen(s * 0.14, s * 0.2, s * 0.72, s * 0.6);
    p.fillRect(screen, Qt::black);
    draw_graticule(p, screen);
    draw_trace(p, screen, 0.0, QColor(0xFF, 0xFF, 0x00), s);
    draw_trace(p, screen, std::numbers::pi / 2, QColor(0x6F, 0xDE, 0xFF), s);
}

QImage draw_app_icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint_app_icon(p, size);
    return image;
}

QIcon app_icon() {
    QIcon icon;
    for (int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(draw_app_icon(size)));
    return icon;
}

}  // namespace glintdeck
