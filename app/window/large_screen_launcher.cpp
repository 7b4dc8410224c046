/*
 * Creates the large screen once and reuses it. The first open() builds the window, its overlay and
 * its menu; every open() then passes the saved geometry and zoom. Closing writes these and the
 * overlay's cursors back to the settings, where the next open() finds them. Until the first open()
 * the pointer is null, which the other methods check.
 */
#include "app/window/large_screen_launcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "app/views/large_screen_overlay.h"
#include "app/views/large_screen_window.h"
#include "app/window/app_settings.h"
#include "app/window/menu_separator.h"
#include "app/wiring/panel_backend.h"
#include "app/wiring/session_watch.h"

namespace glintdeck {

LargeScreenLauncher::LargeScreenLauncher(QWidget& window, PanelBackend& backend,
                                         AppSettings& settings)
    : panel_(window), backend_(backend), settings_(settings) {}

bool LargeScreenLauncher::open(const QList<QAction*>& actions, QAction* quit) {
    const bool made = large_screen_ == nullptr;
    if (made) {
        large_screen_ = new LargeScreenWindow(backend_.layers(), &panel_);
        auto* overlay = new LargeScreenOverlay(
            {backend_.export_hub(), backend_.history(), backend_.shared_cursors(),
             backend_.watch() != nullptr ? &backend_.watch()->monitor() : nullptr},
            large_screen_);
        // Saved cursors are applied only when their text can be read; otherwise the overlay keeps
        // its own.
        if (CursorSet saved; cursors_from_text(settings_.values().large_screen_cursors, saved))
            overlay->set_cursors(saved);
        // The overlay's entries come first, after full screen.
        overlay->add_actions(large_screen_);
        large_screen_->set_overlay(overlay);
        // Menu order follows the order of these calls: the overlay's entries, a separator, the
        // panel's actions, another separator, then quit.
        large_screen_->addAction(menu_separator(large_screen_));
        large_screen_->addActions(actions);
        large_screen_->addActions({menu_separator(large_screen_), quit});
        // The cursors are read from the overlay at closing time, so changes made while the window
        // was open are the ones saved.
        QObject::connect(
            large_screen_, &LargeScreenWindow::closed, &panel_,
            [this, overlay](const QByteArray& geometry, int zoom) {
                settings_.set_large_screen(geometry, zoom);
                settings_.set_large_screen_cursors(cursors_to_text(overlay->cursors()));
            });
    }
    const SavedSettings& saved = settings_.values();
    large_screen_->open(saved.large_screen_geometry, saved.large_screen_zoom);
    return made;
}

bool LargeScreenLauncher::active() const {
    return large_screen_ != nullptr && large_screen_->isActiveWindow();
}

void LargeScreenLauncher::show_caption(const QString& note) {
    if (large_screen_ == nullptr) return;
    // Translated anew on each call, so a change of language shows once this is called again.
    const QString caption = QCoreApplication::translate("glintdeck::MainWindow", "KR-730 大屏幕");
    // Both arguments go in with one arg() call, so a "%1" inside the note stays as it is.
    large_screen_->setWindowTitle(note.isEmpty() ? caption : QString("%1 — %2").arg(caption, note));
}

void LargeScreenLauncher::close() {
    if (large_screen_ != nullptr && large_screen_->isVisible()) large_screen_->close();
}

}  // namespace glintdeck
