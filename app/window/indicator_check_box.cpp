#include "app/window/indicator_check_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace glintdeck {

IndicatorCheckBox::IndicatorCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void IndicatorCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Drawn as at rest, whatever the mouse is doing over it.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    painter.drawControl(QStyle::CE_CheckBox, option);
}

// The mouse and the keyboard pass through to the window, as over any label.
void IndicatorCheckBox::mousePressEvent(QMouseEvent* event) {
    event->ignore();
}

void IndicatorCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}

void IndicatorCheckBox::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();
}

void IndicatorCheckBox::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

}  // namespace glintdeck
