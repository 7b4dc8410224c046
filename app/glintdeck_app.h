#pragma once
// CglintdeckApp, the application object: it shows the front-panel window modally and ends
// when the window closes. Nothing is saved between runs.

#include <QApplication>
#include <QSocketNotifier>
#include <memory>

#include "app/panel_backend.h"

namespace glintdeck {

class CglintdeckDlg;

// Ends `dialog` (and every dialog open over it) when `signal_fd`, a signalfd from
// block_termination_signals, becomes readable; the signals are read and dropped.
std::unique_ptr<QSocketNotifier> end_on_termination_signal(int signal_fd, CglintdeckDlg& dialog);

class CglintdeckApp : public QApplication {
    Q_OBJECT
  public:
    CglintdeckApp(int& argc, char** argv);

    // Shows the window on `backend` and returns the process's exit status when it closes.
    // A readable `signal_fd` (from block_termination_signals) closes the window.
    int run(PanelBackend& backend, int signal_fd = -1);
};

}  // namespace glintdeck
