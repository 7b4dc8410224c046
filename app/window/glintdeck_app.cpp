/*
 * Sets up the Qt application and runs the panel window as a modal dialog, whose end is the end of
 * run(). The language is settled first, from the command line, the settings file and the desktop,
 * and a termination signal reaches the dialog through a socket notifier in the same event loop.
 */
#include "app/window/glintdeck_app.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QLocale>
#include <QSocketNotifier>
#include <memory>

#include "app/views/app_icon.h"
#include "app/window/app_settings.h"
#include "app/window/main_window.h"

namespace glintdeck {

GlintdeckApp::GlintdeckApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("glintdeck");
    setApplicationVersion(GLINTDECK_VERSION);
    setDesktopFileName("glintdeck");
    setWindowIcon(app_icon());
}

// The caller must keep the returned notifier, since destroying it ends the watch.
std::unique_ptr<QSocketNotifier> end_on_termination_signal(int signal_fd, MainWindow& dialog) {
    auto watch = std::make_unique<QSocketNotifier>(signal_fd, QSocketNotifier::Read);
    QObject::connect(watch.get(), &QSocketNotifier::activated, &dialog, [&dialog, signal_fd] {
        signalfd_siginfo info;
        // Reads until nothing is left, as unread signals would keep the notifier firing. The
        // descriptor must be non-blocking, or the last read would hang.
        while (::read(signal_fd, &info, sizeof info) == sizeof info) {
        }
        dialog.end_now();
    });
    return watch;
}

UiLanguage start_language(std::optional<UiLanguage> command_line,
                          std::optional<UiLanguage> remembered, const QStringList& desktop) {
    return choose_ui_language(desktop, command_line ? command_line : remembered);
}

UiLanguage window_language(std::optional<UiLanguage> command_line) {
    const std::optional<UiLanguage> remembered = load_settings(default_settings_path()).language;
    return start_language(command_line, remembered, QLocale::system().uiLanguages());
}

int GlintdeckApp::run(PanelBackend& backend, int signal_fd, const WindowStart& start) {
    // Installed before the window is built, so texts translated during its construction use this
    // language.
    install_ui_language(*this, window_language(start.language));
    MainWindow dialog(backend);
    dialog.set_export_scale(start.scale);
    // Declared after `dialog`, so it is destroyed first and cannot fire into a dead window.
    std::unique_ptr<QSocketNotifier> signal_watch;
    if (signal_fd >= 0) signal_watch = end_on_termination_signal(signal_fd, dialog);
    dialog.exec();
    return 0;
}

}  // namespace glintdeck
