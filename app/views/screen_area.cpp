#include "app/views/screen_area.h"

#include <QPainter>

namespace glintdeck {

ScreenArea::ScreenArea(LayerStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_.paint(painter, store_, {0, 0, width(), height()});
}

}  // namespace glintdeck
