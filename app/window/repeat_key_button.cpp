#include "app/window/repeat_key_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <utility>

#include "app/window/front_panel_keys.h"

namespace glintdeck {

RepeatKeyButton::RepeatKeyButton(const QString& text, uint8_t press_code, uint8_t repeat_code,
                                 RepeatKeyPoster poster, QWidget* parent)
    : QPushButton(text, parent),
      press_code_(press_code),
      repeat_code_(repeat_code),
      poster_(std::move(poster)) {
    timer_.setSingleShot(true);
    // A coarse timer may fire 5 % late, and the repeat restarts from each tick, so the
    // lateness would add up over a long hold.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RepeatKeyButton::on_timer);
}

void RepeatKeyButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    // A mouse press hands out the focus before the press itself arrives, so the button
    // is not down yet; the mouse button is.
    press_posted_by_focus_ = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    if (press_posted_by_focus_) poster_(press_code_, false);
    timer_.start(kRepeatFirstDelayMs);
}

void RepeatKeyButton::focusOutEvent(QFocusEvent* event) {
    timer_.stop();
    press_posted_by_focus_ = false;
    QPushButton::focusOutEvent(event);
}

void RepeatKeyButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The focus stays for 330 ms after a click, so a quick second click brings no focus
    // change; it is a key press all the same (the second click of a double click too, which
    // arrives here). The hold is then counted from this press.
    if (std::exchange(press_posted_by_focus_, false)) return;
    poster_(press_code_, false);
    timer_.start(kRepeatFirstDelayMs);
}

void RepeatKeyButton::on_timer() {
    if (isDown()) {
        timer_.start(poster_(repeat_code_, true) ? kRepeatPeriodMs : kRepeatRetryMs);
        return;
    }
    // Giving the focus back stops the timer through focusOutEvent.
    window()->setFocus(Qt::OtherFocusReason);
}

}  // namespace glintdeck
