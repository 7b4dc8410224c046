#include "app/screen_picture.h"

#include <QPainter>

#include "display/compositor.h"
#include "display/frame_buffer.h"

namespace glintdeck {

QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background) {
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    composite_screen_picture_into(store, column, background, picture);
    return picture;
}

void composite_screen_picture_into(LayerStore& store, ColourColumn column, QRgb background,
                                   QImage& picture) {
    // QImage rows are 32-bit aligned, so a row of RGB32 is exactly bytesPerLine / 4 pixels.
    const RgbSurface surface{reinterpret_cast<uint32_t*>(picture.bits()),
                             static_cast<int>(picture.bytesPerLine() / 4)};
    paint_picture(store, surface, column, background & 0xFFFFFFu);
}

void paint_screen(QPainter& painter, LayerStore& store, ScreenRect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    QImage picture = composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
    // What lies beyond an off-screen picture smaller than 320 x 234 is lost: black.
    QPainter clip(&picture);
    if (rect.width() < kScreenWidth)
        clip.fillRect(rect.width(), 0, kScreenWidth - rect.width(), kScreenHeight, Qt::black);
    if (rect.height() < kScreenHeight)
        clip.fillRect(0, rect.height(), kScreenWidth, kScreenHeight - rect.height(), Qt::black);
    clip.end();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(rect.left, rect.top, rect.width(), rect.height()), picture);
    painter.restore();
}

}  // namespace glintdeck
