#include "app/window/large_screen_launcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "app/views/large_screen_window.h"
#include "app/window/app_settings.h"

namespace glintdeck {

namespace {

QAction* separator(QObject* parent) {
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

}  // namespace

LargeScreenLauncher::LargeScreenLauncher(QWidget& window, LayerStore& layers, AppSettings& settings)
    : panel_(window), layers_(layers), settings_(settings) {}

bool LargeScreenLauncher::open(const QList<QAction*>& actions, QAction* quit) {
    const bool made = large_screen_ == nullptr;
    if (made) {
        large_screen_ = new LargeScreenWindow(layers_, &panel_);
        large_screen_->addAction(separator(large_screen_));
        large_screen_->addActions(actions);
        large_screen_->addActions({separator(large_screen_), quit});
        QObject::connect(large_screen_, &LargeScreenWindow::closed, &panel_,
                         [this](const QByteArray& geometry, int zoom) {
                             settings_.set_large_screen(geometry, zoom);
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
    const QString caption = QCoreApplication::translate("glintdeck::MainWindow", "KR-730 大屏幕");
    large_screen_->setWindowTitle(note.isEmpty() ? caption : QString("%1 — %2").arg(caption, note));
}

void LargeScreenLauncher::close() {
    if (large_screen_ != nullptr && large_screen_->isVisible()) large_screen_->close();
}

}  // namespace glintdeck
