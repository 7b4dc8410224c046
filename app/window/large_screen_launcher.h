#pragma once
// The large screen as the panel sees it: made on first opening (with the panel's saving,
// copying, printing and quitting actions, as the panel may be out of sight at full
// screen), opened at its remembered size and place or factor, and its caption, which
// can carry the same note as the panel's.

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace glintdeck {

class AppSettings;
class LargeScreenWindow;
class PanelBackend;

class LargeScreenLauncher {
  public:
    // The large screen shows `backend`'s layers, with its overlay on the backend's frames,
    // history and shared cursors.
    LargeScreenLauncher(QWidget& window, PanelBackend& backend, AppSettings& settings);
    // `actions` and then `quit` join the large screen's context menu when it is first
    // made. True when this opening made it.
    bool open(const QList<QAction*>& actions, QAction* quit);
    LargeScreenWindow* window() const { return large_screen_; }
    // The user works there: dialogs open over it.
    bool active() const;
    // The caption in the installed language, with `note` after it when there is one.
    void show_caption(const QString& note = {});
    void close();

  private:
    QWidget& panel_;
    PanelBackend& backend_;
    AppSettings& settings_;
    LargeScreenWindow* large_screen_ = nullptr;  // a child of the panel, made when opened
};

}  // namespace glintdeck
