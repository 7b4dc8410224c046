#include "app/window/window_ending.h"

#include <QApplication>
#include <QDialog>

namespace glintdeck {

void WindowEnding::end_now() {
    // Each dialog rejected leaves the stack of modal widgets. A bound, in case a modal
    // widget will not go.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == &window_) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    window_.reject();
}

}  // namespace glintdeck
