/*
 * Shows the mirrored screen enlarged by a whole factor, centred on black. A timer compares the
 * layer store's change counter with the last one seen and asks for a repaint only when it moved;
 * the repaint composites the layers afresh. Sizes are worked out in device pixels, so that each
 * picture pixel covers a square block of them. Closing stops the timer and reports geometry and
 * scale to whoever listens.
 */
#include "app/large_screen_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/main_window.h"
#include "app/picture_scale.h"
#include "app/screen_picture.h"
#include "display/frame_buffer.h"

namespace glintdeck {

// The tighter direction decides: room for 3 pictures across and 2 down gives 2. The result is at
// least 1, so a window smaller than the picture crops it rather than shrinking it.
int large_screen_scale(QSize device_size) {
    const int across = device_size.width() / kScreenWidth;
    const int down = device_size.height() / kScreenHeight;
    return std::max(1, std::min(across, down));
}

QSize device_size_of(QSize logical_size, qreal device_pixel_ratio) {
    // The backing store rounds up: a partly covered device pixel still belongs to the window.
    return {static_cast<int>(std::ceil(logical_size.width() * device_pixel_ratio - 1e-9)),
            static_cast<int>(std::ceil(logical_size.height() * device_pixel_ratio - 1e-9))};
}

QImage render_large_screen(const QImage& picture, QSize device_size) {
    QImage frame(device_size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    const int scale = large_screen_scale(device_size);
    const QImage enlarged = scale_picture(picture, scale);
    // Whole device pixels: with an odd margin the extra pixel goes right and below.
    const QPoint at((device_size.width() - enlarged.width()) / 2,
                    (device_size.height() - enlarged.height()) / 2);
    QPainter painter(&frame);
    painter.drawImage(at, enlarged);
    return frame;
}

CLargeScreenWindow::CLargeScreenWindow(LayerStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setObjectName("large_screen");
    // paintEvent covers the whole window, so Qt need not clear the background first, which could
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kScreenWidth / 2, kScreenHeight / 2);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    refresh_timer_.setObjectName("large_screen_refresh");
    connect(&refresh_timer_, &QTimer::timeout, this, &CLargeScreenWindow::on_refresh_timer);
}

int CLargeScreenWindow::scale() const {
    return large_screen_scale(device_size_of(size(), devicePixelRatioF()));
}

void CLargeScreenWindow::open(const QByteArray& geometry, int zoom) {
    // The saved geometry and zoom count for the first opening only; later ones keep the place and
    // size the window already has.
    if (!placed_) {
        placed_ = true;
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            const qreal ratio = devicePixelRatioF();
            const int wanted = zoom > 0 ? zoom : kDefaultLargeScreenZoom;
            // resize takes logical pixels, so the wanted device size is divided by the ratio: zoom
            // 2 at ratio 2 asks for kScreenWidth logical pixels across.
            QSize size(static_cast<int>(kScreenWidth * wanted / ratio),
                       static_cast<int>(kScreenHeight * wanted / ratio));
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                size = size.boundedTo(screen->availableGeometry().size());
            resize(size);
        }
    }
    // Read before the window shows: a change that comes after this read makes the counter differ,
    // and the next tick repaints.
    last_change_count_ = store_.change_count.load(std::memory_order_acquire);
    refresh_timer_.start(kRefreshTimerMs);
    show();
    raise();
    activateWindow();
}

void CLargeScreenWindow::toggle_full_screen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void CLargeScreenWindow::on_refresh_timer() {
    const uint32_t count = store_.change_count.load(std::memory_order_acquire);
    // Tested for difference, not for greater, so a counter that wraps round to 0 still causes a
    // repaint.
    if (count == last_change_count_) return;
    last_change_count_ = count;
    update();
}

void CLargeScreenWindow::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QImage picture = composite_screen_picture(store_, ColourColumn::screen, qRgb(0, 0, 0));
    // Rendered at device size, not logical size, so that Qt has nothing left to scale when it
    // draws the frame.
    QImage frame = render_large_screen(picture, device_size_of(size(), ratio));
    // Drawn whole at the origin with the window's own ratio: one frame pixel per device pixel.
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame);
}

void CLargeScreenWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) return toggle_full_screen();
    // Escape goes back one step: from full screen to a normal window, and from there it closes.
    if (event->key() == Qt::Key_Escape) {
        if (isFullScreen())
            showNormal();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CLargeScreenWindow::mouseDoubleClickEvent(QMouseEvent*) {
    toggle_full_screen();
}

void CLargeScreenWindow::closeEvent(QCloseEvent* event) {
    refresh_timer_.stop();
    // Emitted while the window still has its size and place, so that the listener gets values fit
    // to pass to a later open().
    emit closed(saveGeometry(), scale());
    QWidget::closeEvent(event);
}

}  // namespace glintdeck
