#include "app/views/screen_area.h"

#include <QPainter>
#include <algorithm>

#include "display/frame_buffer.h"

namespace glintdeck {

ScreenRect fitted_picture_rect(int width, int height, ScreenScaling scaling) {
    const int zoom = std::min(width / kScreenWidth, height / kScreenHeight);
    if (scaling != ScreenScaling::sharp || zoom < 2) return {0, 0, width, height};
    const int w = kScreenWidth * zoom, h = kScreenHeight * zoom;
    const int left = (width - w) / 2, top = (height - h) / 2;
    return {left, top, left + w, top + h};
}

ScreenArea::ScreenArea(LayerStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenArea::set_scaling(ScreenScaling scaling) {
    painter_.set_scaling(scaling);
    update();
}

void ScreenArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ScreenRect r = fitted_picture_rect(width(), height(), painter_.scaling());
    if (r.width() != width() || r.height() != height()) {
        // Black around a centred picture, as the large screen has.
        painter.fillRect(0, 0, width(), r.top, Qt::black);
        painter.fillRect(0, r.bottom, width(), height() - r.bottom, Qt::black);
        painter.fillRect(0, r.top, r.left, r.height(), Qt::black);
        painter.fillRect(r.right, r.top, width() - r.right, r.height(), Qt::black);
    }
    painter_.paint(painter, store_, r);
}

}  // namespace glintdeck
