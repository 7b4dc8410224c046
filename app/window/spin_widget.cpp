/*
 * Turns mouse presses and arrow keys on a two-arrow control into proposed changes; it keeps no
 * value of its own and only emits delta_proposed. A left press stores the arrow in held_, starts
 * the held_for_ clock, notifies once and arms repeat_. Each timeout then notifies again and
 * re-arms the timer, until the release clears held_ and stops it. Painting and hit testing both
 * use arrow_rect, so the area drawn for an arrow is the area that reacts.
 */
#include "app/window/spin_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "app/window/enter_key.h"

namespace glintdeck {

// The longest threshold is tested first, since 5000 ms would also pass the 2000 ms test: 1999
// gives 1, 2000 gives 5, 5000 gives 20.
int spin_acceleration(qint64 held_ms) {
    if (held_ms >= 5000) return 20;
    if (held_ms >= 2000) return 5;
    return 1;
}

SpinWidget::SpinWidget(SpinOrientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setFocusPolicy(Qt::StrongFocus);
    // Single shot because the first wait (500 ms) differs from the later ones (50 ms); on_repeat
    // starts each following wait itself.
    repeat_.setSingleShot(true);
    connect(&repeat_, &QTimer::timeout, this, &SpinWidget::on_repeat);
}

QRect SpinWidget::arrow_rect(Arrow arrow) const {
    const QRect r = rect();
    if (orientation_ == SpinOrientation::vertical) {
        // The lower half takes the odd pixel: a height of 15 splits into 7 and 8, so no row is
        // left without an arrow.
        const int half = r.height() / 2;
        return arrow == Arrow::increment ? QRect(0, 0, r.width(), half)
                                         : QRect(0, half, r.width(), r.height() - half);
    }
    const int half = r.width() / 2;
    return arrow == Arrow::decrement ? QRect(0, 0, half, r.height())
                                     : QRect(half, 0, r.width() - half, r.height());
}

SpinWidget::Arrow SpinWidget::arrow_at(QPoint point) const {
    if (arrow_rect(Arrow::increment).contains(point)) return Arrow::increment;
    if (arrow_rect(Arrow::decrement).contains(point)) return Arrow::decrement;
    return Arrow::none;
}

void SpinWidget::notify(Arrow arrow, int magnitude, bool repeat) {
    // Default range 100..0: "increment" moves toward the maximum 0, a negative change.
    emit delta_proposed(arrow == Arrow::increment ? -magnitude : magnitude, repeat);
}

void SpinWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    held_ = arrow_at(event->position().toPoint());
    if (held_ == Arrow::none) return;
    held_for_.start();
    notify(held_, 1, false);
    repeat_.start(kSpinFirstRepeatMs);
    update();
}

void SpinWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even with the pointer outside it, so
    // a hold ends here wherever the button comes up.
    held_ = Arrow::none;
    repeat_.stop();
    update();
}

void SpinWidget::on_repeat() {
    if (held_ == Arrow::none) return;
    // The clock runs from the press, not from the last repeat, so the step grows over the whole
    // hold.
    notify(held_, spin_acceleration(held_for_.elapsed()), true);
    repeat_.start(kSpinRepeatMs);
}

void SpinWidget::keyPressEvent(QKeyEvent* event) {
    // Enter stays here rather than reaching the window's default button, which would end
    // the program under a user who has just turned a knob.
    if (is_enter_key(*event)) return event->accept();
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            // Keys propose steps of 1 however long they are held: they repeat at the keyboard's
            // rate and use neither repeat_ nor the acceleration.
            notify(Arrow::increment, 1, event->isAutoRepeat());
            return;
        case Qt::Key_Down:
        case Qt::Key_Left:
            notify(Arrow::decrement, 1, event->isAutoRepeat());
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void SpinWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool vertical = orientation_ == SpinOrientation::vertical;
    for (Arrow arrow : {Arrow::increment, Arrow::decrement}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = arrow_rect(arrow);
        button.state |= held_ == arrow ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption indicator;
        indicator.initFrom(this);
        indicator.rect = button.rect.adjusted(2, 2, -2, -2);
        const auto primitive =
            arrow == Arrow::increment
                ? (vertical ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowRight)
                : (vertical ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowLeft);
        style()->drawPrimitive(primitive, &indicator, &painter, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace glintdeck
