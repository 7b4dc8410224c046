#include "app/views/large_screen_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/output/screen_picture.h"
#include "app/views/large_screen_overlay.h"
#include "app/views/refresh_timer.h"
#include "display/frame_buffer.h"

namespace glintdeck {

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

void render_large_screen(const QImage& picture, QImage& frame) {
    const int width = frame.width(), height = frame.height();
    const int scale = large_screen_scale(frame.size());
    // Whole device pixels: with an odd margin the extra pixel goes right and below. A frame
    // smaller than the picture gets a negative margin: it shows the picture's middle.
    const int left = (width - picture.width() * scale) / 2;
    const int top = (height - picture.height() * scale) / 2;
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const int from_top = y - top;
        if (from_top < 0 || from_top >= picture.height() * scale) {
            std::fill_n(row, width, black);
        } else if (from_top % scale != 0 && y > 0) {
            // The rest of a block's rows repeat its first.
            std::copy_n(reinterpret_cast<const QRgb*>(frame.constScanLine(y - 1)), width, row);
        } else {
            const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(from_top / scale));
            const int picture_end = std::min(width, left + picture.width() * scale);
            std::fill_n(row, std::clamp(left, 0, width), black);
            if (picture_end < width) std::fill_n(row + picture_end, width - picture_end, black);
            for (int x = 0; x < picture.width(); ++x) {
                const int from = std::max(0, left + x * scale);
                const int to = std::min(picture_end, left + (x + 1) * scale);
                if (from < to) std::fill_n(row + from, to - from, in[x]);
            }
        }
    }
}

QImage render_large_screen(const QImage& picture, QSize device_size) {
    QImage frame(device_size, QImage::Format_RGB32);
    render_large_screen(picture.convertToFormat(QImage::Format_RGB32), frame);
    return frame;
}

LargeScreenWindow::LargeScreenWindow(LayerStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setObjectName("large_screen");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kScreenWidth / 2, kScreenHeight / 2);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // F11 as a shortcut beside its context-menu entry; the panel names the entry.
    auto* full = new QAction(this);
    full->setObjectName("full_screen");
    full->setShortcut(QKeySequence(Qt::Key_F11));
    full->setShortcutVisibleInContextMenu(true);
    connect(full, &QAction::triggered, this, &LargeScreenWindow::toggle_full_screen);
    addAction(full);
    refresh_timer_.setObjectName("large_screen_refresh");
    connect(&refresh_timer_, &QTimer::timeout, this, &LargeScreenWindow::on_refresh_timer);
}

int LargeScreenWindow::scale() const {
    return large_screen_scale(device_size_of(size(), devicePixelRatioF()));
}

void LargeScreenWindow::open(const QByteArray& geometry, int zoom) {
    if (!placed_) {
        placed_ = true;
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            const qreal ratio = devicePixelRatioF();
            const int wanted = zoom > 0 ? zoom : kDefaultLargeScreenZoom;
            QSize size(static_cast<int>(kScreenWidth * wanted / ratio),
                       static_cast<int>(kScreenHeight * wanted / ratio));
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                size = size.boundedTo(screen->availableGeometry().size());
            resize(size);
        }
    }
    last_change_count_ = store_.change_count.load(std::memory_order_acquire);
    refresh_timer_.start(kRefreshTimerMs);
    show();
    raise();
    activateWindow();
}

void LargeScreenWindow::toggle_full_screen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void LargeScreenWindow::on_refresh_timer() {
    const bool overlay_changed = overlay_ != nullptr && overlay_->poll();
    const uint32_t count = store_.change_count.load(std::memory_order_acquire);
    if (count == last_change_count_ && !overlay_changed) return;
    last_change_count_ = count;
    update();
}

void LargeScreenWindow::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize device = device_size_of(size(), ratio);
    if (frame_.size() != device) frame_ = QImage(device, QImage::Format_RGB32);
    if (picture_.isNull()) picture_ = QImage(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    composite_screen_picture_into(store_, ColourColumn::screen, qRgb(0, 0, 0), picture_);
    if (overlay_ != nullptr) {
        render_large_screen(overlay_->shown_picture(picture_), overlay_->screen_area(frame_));
        overlay_->paint_over(frame_);
    } else {
        render_large_screen(picture_, frame_);
    }
    // Drawn whole at the origin with the window's own ratio: one frame pixel per device pixel.
    frame_.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame_);
}

void LargeScreenWindow::keyPressEvent(QKeyEvent* event) {
    if (overlay_ != nullptr && overlay_->key(event)) {
        update();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (isFullScreen())
            showNormal();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LargeScreenWindow::mouseDoubleClickEvent(QMouseEvent*) {
    toggle_full_screen();
}

// The overlay works in device pixels of the frame.
static QPoint device_point(const QWidget* w, QMouseEvent* event) {
    return (event->position() * w->devicePixelRatioF()).toPoint();
}

void LargeScreenWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && overlay_ != nullptr &&
        overlay_->press(device_point(this, event)))
        return;
    QWidget::mousePressEvent(event);
}

void LargeScreenWindow::mouseMoveEvent(QMouseEvent* event) {
    if (overlay_ != nullptr) setCursor(overlay_->pointer_at(device_point(this, event)));
    if (overlay_ != nullptr && overlay_->drag(device_point(this, event))) {
        update();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void LargeScreenWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (overlay_ != nullptr && overlay_->release()) return;
    QWidget::mouseReleaseEvent(event);
}

void LargeScreenWindow::closeEvent(QCloseEvent* event) {
    refresh_timer_.stop();
    emit closed(saveGeometry(), scale());
    QWidget::closeEvent(event);
}

}  // namespace glintdeck
