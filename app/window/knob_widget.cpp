#include "app/window/knob_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "app/window/enter_key.h"
#include "app/window/knob_geometry.h"

namespace glintdeck {

namespace {

constexpr int kWheelNotch = 120;
constexpr double kDegreesPerStep = 15.0;

template <size_t N>
QPolygon to_polygon(const std::array<KnobPoint, N>& points) {
    QPolygon polygon;
    for (const KnobPoint& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

}  // namespace

int drag_steps(double from_degrees, double to_degrees) {
    double turn = std::remainder(to_degrees - from_degrees, 360.0);
    if (!std::isfinite(turn)) return 0;
    return static_cast<int>(std::trunc(turn / kDegreesPerStep));
}

KnobWidget::KnobWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::OpenHandCursor);
    // A click takes the focus, as a key button's does, so that Enter goes here and does
    // nothing instead of reaching the window's default button. Not a tab stop: the spin
    // control beside the knob is its keyboard.
    setFocusPolicy(Qt::ClickFocus);
}

void KnobWidget::keyPressEvent(QKeyEvent* event) {
    if (is_enter_key(*event)) return event->accept();
    QWidget::keyPressEvent(event);
}

void KnobWidget::set_angle(int32_t angle) {
    angle_ = angle % 24;
    update();
}

void KnobWidget::paintEvent(QPaintEvent*) {
    const KnobPolygons p = knob_polygons({0, 0, width(), height()}, angle_);
    QPainter painter(this);
    // The Windows defaults of a fresh device context: black pen, white brush.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // An ellipse filling the item ends one pixel short of its right and bottom edges.
    painter.drawEllipse(QRect(p.disc.left, p.disc.top, p.disc.width - 1, p.disc.height - 1));
    painter.drawPolygon(to_polygon(p.square));
    painter.drawPolygon(to_polygon(p.star));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void KnobWidget::wheelEvent(QWheelEvent* event) {
    wheel_remainder_ += event->angleDelta().y();
    const int notches = wheel_remainder_ / kWheelNotch;
    wheel_remainder_ -= notches * kWheelNotch;
    // Wheel away from the user turns clockwise, as on the instrument's own knobs.
    if (notches != 0) emit delta_proposed(-notches);
    event->accept();
}

double KnobWidget::pointer_degrees(QPointF position) const {
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF d = position - centre;
    return std::atan2(d.y(), d.x()) * 180.0 / std::numbers::pi;
}

void KnobWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    drag_degrees_ = pointer_degrees(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void KnobWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const double now = pointer_degrees(event->position());
    const int steps = drag_steps(drag_degrees_, now);
    if (steps == 0) return;
    drag_degrees_ += steps * kDegreesPerStep;
    emit delta_proposed(-steps);
}

void KnobWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

}  // namespace glintdeck
