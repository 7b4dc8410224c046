/*
 * Adds an action that opens a dialog on the run's watch, and gives that dialog a callback that
 * leads from a tick to the matching frame in the history window. The dialog is made at the first
 * opening and shown again after that.
 */
#include "app/window/watch_launcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "app/views/history_window.h"
#include "app/views/watch_dialog.h"
#include "app/window/history_launcher.h"
#include "app/wiring/panel_backend.h"
#include "app/wiring/session_watch.h"

namespace glintdeck {

WatchLauncher::WatchLauncher(QWidget& window, PanelBackend& backend, HistoryLauncher& history)
    : window_(window), backend_(backend), history_(history) {
    action_ = new QAction(QCoreApplication::translate("glintdeck::MainWindow", "监视…"), &window_);
    action_->setObjectName("watch");
    QObject::connect(action_, &QAction::triggered, [this] { open(); });
    window_.addAction(action_);
    action_->setEnabled(backend_.watch() != nullptr);
}

void WatchLauncher::open() {
    SessionWatch* watch = backend_.watch();
    if (watch == nullptr) return;
    // Nothing here resets dialog_, so the dialog has to outlive its closing.
    if (dialog_ == nullptr)
        dialog_ = new WatchDialog(
            watch->monitor(), [this](uint32_t tick) { return open_history_at(tick); }, &window_);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool WatchLauncher::open_history_at(unsigned tick_ms) {
    ScreenHistory* history = backend_.history();
    uint64_t frame = 0;
    // The frame is looked up before the window opens, so a tick without one returns false and
    // leaves the screen as it was.
    if (history == nullptr || !history->frame_at_tick(tick_ms, frame)) return false;
    history_.open();
    if (history_.history_window() == nullptr) return false;
    history_.history_window()->show_frame(frame);
    return true;
}

}  // namespace glintdeck
