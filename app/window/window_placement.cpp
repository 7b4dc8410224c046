#include "app/window/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/window/app_settings.h"

namespace glintdeck {

namespace {

// A remembered position counts as on screen when this corner of the window is.
constexpr int kTitleGrip = 40;

}  // namespace

void WindowPlacement::restore(QWidget& window) const {
    if (window.parentWidget()) return;
    if (const auto at = settings_.values().window_position;
        at && QGuiApplication::screenAt(*at + QPoint(kTitleGrip, kTitleGrip))) {
        window.move(*at);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void WindowPlacement::remember(const QWidget& window) {
    settings_.set_window_position(window.pos());
}

}  // namespace glintdeck
