#include "app/screen_area.h"

#include <QPainter>

#include "app/screen_picture.h"

namespace glintdeck {

ScreenArea::ScreenArea(LayerStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_screen(painter, store_, {0, 0, width(), height()});
}

}  // namespace glintdeck
