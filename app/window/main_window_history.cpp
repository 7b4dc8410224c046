// The window's way into the session's past: "历史" in the context menu and Ctrl+H open the
// history window over the backend's history.
#include <QAction>

#include "app/views/history_window.h"
#include "app/window/main_window.h"

namespace glintdeck {

void MainWindow::build_history_action() {
    history_action_ = new QAction(tr("历史"), this);
    history_action_->setObjectName("history");
    history_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    history_action_->setShortcutContext(Qt::WindowShortcut);
    connect(history_action_, &QAction::triggered, this, &MainWindow::open_history);
    addAction(history_action_);
    history_action_->setEnabled(backend_.history() != nullptr);
}

void MainWindow::open_history() {
    ScreenHistory* history = backend_.history();
    if (history == nullptr) return;
    if (history_window_ == nullptr)
        history_window_ =
            new CHistoryDlg(*history, backend_.layers(), backend_.export_context(), this);
    history_window_->show();
    history_window_->raise();
    history_window_->activateWindow();
}

}  // namespace glintdeck
