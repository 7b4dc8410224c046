#pragma once
// "监视…" in the context menu: opens the watch dialog over the run's watch, or raises it;
// without a watch the action stays disabled. A catch or a minimum or maximum of the
// statistics opens the history window at its frame.

class QAction;
class QWidget;

namespace glintdeck {

class HistoryLauncher;
class PanelBackend;
class WatchDialog;

class WatchLauncher {
  public:
    // Adds the action to `window`.
    WatchLauncher(QWidget& window, PanelBackend& backend, HistoryLauncher& history);
    void open();
    QAction* action() const { return action_; }
    WatchDialog* dialog() const { return dialog_; }

  private:
    bool open_history_at(unsigned tick_ms);

    QWidget& window_;
    PanelBackend& backend_;
    HistoryLauncher& history_;
    QAction* action_ = nullptr;
    WatchDialog* dialog_ = nullptr;
};

}  // namespace glintdeck
