#include "app/window/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/window/app_settings.h"

namespace glintdeck {

namespace {

// A remembered position counts as on screen when this corner of the window is.
constexpr int kTitleGrip = 40;

bool on_a_screen(QPoint top_left) {
    return QGuiApplication::screenAt(top_left + QPoint(kTitleGrip, kTitleGrip)) != nullptr;
}

}  // namespace

void WindowPlacement::restore(QWidget& window) const {
    if (window.parentWidget()) return;
    const SavedSettings& saved = settings_.values();
    // The client's geometry, set as the client's: move() would place the frame there, and
    // a window manager that adds its frame later (openbox) then shifts the client by the
    // frame's top and left at every start.
    if (const auto at = saved.window_geometry; at && on_a_screen(at->topLeft())) {
        const QSize size =
            at->size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
        window.setGeometry(QRect(at->topLeft(), size));
        return;
    }
    if (const auto at = saved.window_position; at && on_a_screen(*at)) {
        window.move(*at);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void WindowPlacement::remember(const QWidget& window) {
    // A maximised or full-screen window comes back at the size it had before.
    settings_.set_window_geometry(window.isMaximized() || window.isFullScreen()
                                      ? window.normalGeometry()
                                      : window.geometry());
}

}  // namespace glintdeck
