#pragma once
// The window's way into the session's past: "历史" in the context menu and Ctrl+H open the
// history window over the backend's history, or raise it; without a history the action
// stays disabled. The history window is a child of the panel, made on first use.

class QAction;
class QWidget;

namespace glintdeck {

class HistoryWindow;
class PanelBackend;

class HistoryLauncher {
  public:
    // Adds the action to `window`.
    HistoryLauncher(QWidget& window, PanelBackend& backend);
    void open();
    QAction* action() const { return action_; }
    HistoryWindow* history_window() const { return history_window_; }

  private:
    QWidget& window_;
    PanelBackend& backend_;
    QAction* action_ = nullptr;
    HistoryWindow* history_window_ = nullptr;
};

}  // namespace glintdeck
