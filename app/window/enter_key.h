#pragma once
// Enter and Return, the keys that a dialog gives to its default button.

#include <QKeyEvent>

namespace glintdeck {

inline bool is_enter_key(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace glintdeck
