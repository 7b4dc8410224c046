#include "app/views/marked_slider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace glintdeck {

MarkedSlider::MarkedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void MarkedSlider::set_marks(int start, int end) {
    if (start == start_ && end == end_) return;
    start_ = start;
    end_ = end;
    update();
}

int MarkedSlider::x_of(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels the groove less the handle's width.
    const int span = groove.width() - handle.width();
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
}

void MarkedSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    QPainter painter(this);
    const auto draw = [&](int value, QColor colour) {
        if (value == kNoMark || value < minimum() || value > maximum()) return;
        const int x = x_of(value);
        painter.fillRect(x - 1, 0, 3, height(), colour);
    };
    draw(start_, QColor(0x00, 0xA0, 0x00));
    draw(end_, QColor(0xD0, 0x00, 0x00));
}

}  // namespace glintdeck
