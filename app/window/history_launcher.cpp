/*
 * Puts a history action on the panel window and opens a single history window from it, built on
 * first use and shown again after that.
 */
#include "app/window/history_launcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "app/views/history_window.h"
#include "app/wiring/panel_backend.h"

namespace glintdeck {

HistoryLauncher::HistoryLauncher(QWidget& window, PanelBackend& backend)
    : window_(window), backend_(backend) {
    action_ = new QAction(QCoreApplication::translate("glintdeck::MainWindow", "历史"), &window_);
    action_->setObjectName("history");
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    action_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action_, &QAction::triggered, [this] { open(); });
    window_.addAction(action_);
    action_->setEnabled(backend_.history() != nullptr);
}

void HistoryLauncher::open() {
    ScreenHistory* history = backend_.history();
    // open() is public, so the disabled action alone does not keep a missing history out.
    if (history == nullptr) return;
    // The panel is passed as parent; this class keeps a plain pointer and never deletes the
    // window.
    if (history_window_ == nullptr)
        history_window_ =
            new HistoryWindow(*history, backend_.layers(), backend_.export_context(), &window_);
    history_window_->show();
    // show() does nothing for a window already visible, so raising and activating bring it
    // forward.
    history_window_->raise();
    history_window_->activateWindow();
}

}  // namespace glintdeck
