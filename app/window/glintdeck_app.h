#pragma once
// GlintdeckApp, the application object: it chooses the language of the window's texts,
// shows the front-panel window modally and ends when the window closes.

#include <QApplication>
#include <QSocketNotifier>
#include <memory>

#include "app/window/language.h"
#include "app/wiring/panel_backend.h"

namespace glintdeck {

class MainWindow;

// Ends `dialog` (and every dialog open over it) when `signal_fd`, a signalfd from
// block_termination_signals, becomes readable; the signals are read and dropped.
std::unique_ptr<QSocketNotifier> end_on_termination_signal(int signal_fd, MainWindow& dialog);

// What the command line asks of the window.
struct WindowStart {
    std::optional<UiLanguage> language;  // --lang; else the remembered choice, else the desktop's
    int scale = 1;                       // --scale
};

// The language of the window: --lang, else the one chosen in the window (remembered), else
// the desktop's first language.
UiLanguage start_language(std::optional<UiLanguage> command_line,
                          std::optional<UiLanguage> remembered, const QStringList& desktop);

// start_language for this desktop and the settings file; needs no application object.
UiLanguage window_language(std::optional<UiLanguage> command_line);

class GlintdeckApp : public QApplication {
    Q_OBJECT
  public:
    GlintdeckApp(int& argc, char** argv);

    // Shows the window on `backend` and returns the process's exit status when it closes.
    // A readable `signal_fd` (from block_termination_signals) closes the window.
    int run(PanelBackend& backend, int signal_fd = -1, const WindowStart& start = {});
};

}  // namespace glintdeck
