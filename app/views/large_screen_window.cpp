/*
 * Composites the layer store into a small picture, enlarges it by a whole factor with black around
 * it and shows it in a top-level window. A timer, started by open() and stopped on closing, polls
 * the overlay and compares the store's counters to decide whether to repaint. paintEvent() renders
 * straight into the window's backing store when backing_store_target() allows it, and otherwise
 * through frame_. An overlay, when set, is offered keys, left presses, moves and releases first,
 * supplies the picture to enlarge and draws over the result. Rendering and mouse handling count in
 * device pixels, so logical sizes and positions are converted first.
 */
#include "app/views/large_screen_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/output/screen_picture.h"
#include "app/views/large_screen_overlay.h"
#include "app/views/refresh_timer.h"
#include "display/frame_buffer.h"

namespace glintdeck {

// Whole division drops the remainder and the tighter direction wins: 1920 x 1080 gives 6 across
// and 4 down, so 4. A size below the screen's gives 0, which is raised to 1 because the renderer
// divides by it.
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

void render_large_screen(const QImage& picture, LargeScreenTarget frame) {
    const int width = frame.size.width(), height = frame.size.height();
    const int scale = large_screen_scale(frame.size);
    // Whole device pixels: with an odd margin the extra pixel goes right and below. A frame
    // smaller than the picture gets a negative margin: it shows the picture's middle.
    const int left = (width - picture.width() * scale) / 2;
    const int top = (height - picture.height() * scale) / 2;
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < height; ++y) {
        QRgb* row = frame.pixels + y * frame.stride;
        const int from_top = y - top;
        if (from_top < 0 || from_top >= picture.height() * scale) {
            // The test on y keeps the copy from reading a row before the frame's start.
            std::fill_n(row, width, black);
        } else if (from_top % scale != 0 && y > 0) {
            // The rest of a block's rows repeat its first.
            std::copy_n(row - frame.stride, width, row);
        } else {
            const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(from_top / scale));
            const int picture_end = std::min(width, left + picture.width() * scale);
            // A negative left margin clamps to no black at all; the picture then starts beyond the
            // frame's edge.
            std::fill_n(row, std::clamp(left, 0, width), black);
            if (picture_end < width) std::fill_n(row + picture_end, width - picture_end, black);
            for (int x = 0; x < picture.width(); ++x) {
                // Each block is clipped to the frame. At width 200 the left margin is -60, so
                // column 59 comes out empty and column 60 lands on pixel 0.
                const int from = std::max(0, left + x * scale);
                const int to = std::min(picture_end, left + (x + 1) * scale);
                if (from < to) std::fill_n(row + from, to - from, in[x]);
            }
        }
    }
}

// The stride is counted in pixels, hence the division of the bytes by 4. bits() detaches a shared
// image first, so other copies of it keep their contents.
void render_large_screen(const QImage& picture, QImage& frame) {
    render_large_screen(picture, LargeScreenTarget{reinterpret_cast<QRgb*>(frame.bits()),
                                                   frame.size(), frame.bytesPerLine() / 4});
}

// Writing there bypasses the painter, so whatever the painter would have to scale, convert or
// shift by part of a pixel is refused. The pointer leads into the painter's own image and is meant
// for the current paint only.
std::optional<LargeScreenTarget> backing_store_target(QPainter& painter, QSize device) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QPaintDevice* paint_device = engine->paintDevice();
    if (paint_device == nullptr || paint_device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(paint_device);
    const QImage::Format format = image->format();
    // An opaque pixel has the same bits in these three formats, so one renderer serves them all.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return std::nullopt;
    // Whole device pixels only, and the window's whole area inside the image.
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxTranslate) return std::nullopt;
    const QPointF offset(to_device.dx(), to_device.dy());
    const QPoint whole = offset.toPoint();
    // An offset such as 10.5 changes when rounded and is refused. The rectangle test keeps the
    // renderer, which does no bounds check of its own, inside the image.
    if (QPointF(whole) != offset || !image->rect().contains(QRect(whole, device)))
        return std::nullopt;
    const qsizetype stride = image->bytesPerLine() / 4;
    auto* origin = reinterpret_cast<QRgb*>(image->bits()) + whole.y() * stride + whole.x();
    return LargeScreenTarget{origin, device, stride};
}

// Accepts a picture in another format by converting it first. The new frame starts uninitialised,
// which is fine as the renderer writes each of its pixels.
QImage render_large_screen(const QImage& picture, QSize device_size) {
    QImage frame(device_size, QImage::Format_RGB32);
    render_large_screen(picture.convertToFormat(QImage::Format_RGB32), frame);
    return frame;
}

// Keeps a reference to the store, which must outlive the window. Qt::Window makes it a separate
// window even though it has a parent.
LargeScreenWindow::LargeScreenWindow(LayerStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
    setObjectName("large_screen");
    // Qt no longer clears the background before a paint, so each paint has to cover the whole
    // window, margins included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 160 x 117 logical pixels, which can be smaller than the picture; the renderer then clips it.
    setMinimumSize(kScreenWidth / 2, kScreenHeight / 2);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // F11 as a shortcut beside its context-menu entry; the panel names the entry.
    auto* full = new QAction(this);
    full->setObjectName("full_screen");
    full->setShortcut(QKeySequence(Qt::Key_F11));
    full->setShortcutVisibleInContextMenu(true);
    connect(full, &QAction::triggered, this, &LargeScreenWindow::toggle_full_screen);
    // The shortcut works only once the action belongs to a widget.
    addAction(full);
    refresh_timer_.setObjectName("large_screen_refresh");
    connect(&refresh_timer_, &QTimer::timeout, this, &LargeScreenWindow::on_refresh_timer);
}

int LargeScreenWindow::scale() const {
    return large_screen_scale(device_size_of(size(), devicePixelRatioF()));
}

// The geometry and zoom count only at the first call; later calls show the window with the size it
// already has.
void LargeScreenWindow::open(const QByteArray& geometry, int zoom) {
    if (!placed_) {
        placed_ = true;
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            const qreal ratio = devicePixelRatioF();
            const int wanted = zoom > 0 ? zoom : kDefaultLargeScreenZoom;
            // The zoom is meant in device pixels while resize() takes logical ones: factor 3 at a
            // ratio of 1.5 gives 640 x 468.
            QSize size(static_cast<int>(kScreenWidth * wanted / ratio),
                       static_cast<int>(kScreenHeight * wanted / ratio));
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                size = size.boundedTo(screen->availableGeometry().size());
            resize(size);
        }
    }
    // Read before the first paint, so a change arriving in between is noticed at a later tick
    // instead of being taken as already shown.
    last_change_count_ = store_.change_count.load(std::memory_order_acquire);
    last_picture_count_ = store_.picture_count.load(std::memory_order_acquire);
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

// As the panel's screen: a stopped picture that the engine re-commits unchanged every turn
// moves change_count but not picture_count, and costs no repaint.
void LargeScreenWindow::on_refresh_timer() {
    // The overlay repaints for its own changes too: cursors moved over SCPI, a new frame's
    // readouts or persistence.
    const bool overlay_changed = overlay_ != nullptr && overlay_->poll();
    bool picture_changed = false;
    const uint32_t count = store_.change_count.load(std::memory_order_acquire);
    if (count != last_change_count_) {
        last_change_count_ = count;
        const uint32_t picture = store_.picture_count.load(std::memory_order_acquire);
        picture_changed = picture != last_picture_count_;
        last_picture_count_ = picture;
    }
    // update() only queues a paint; several requests before it runs become one paintEvent().
    if (picture_changed || overlay_changed) update();
}

void LargeScreenWindow::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize device = device_size_of(size(), ratio);
    if (picture_.isNull()) picture_ = QImage(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    composite_screen_picture_into(store_, ColourColumn::screen, qRgb(0, 0, 0), picture_);
    QPainter painter(this);
    // Straight into the window's backing store where it is an RGB32 image of device
    // pixels: no frame of several megabytes to fill and copy again.
    const auto target = backing_store_target(painter, device);
    // The fallback frame is made only when needed and kept until the size changes. QImage::size()
    // counts device pixels whatever ratio was set on it by an earlier paint.
    if (!target && frame_.size() != device) frame_ = QImage(device, QImage::Format_RGB32);
    const LargeScreenTarget into =
        target ? *target
               : LargeScreenTarget{reinterpret_cast<QRgb*>(frame_.bits()), frame_.size(),
                                   frame_.bytesPerLine() / 4};
    if (overlay_ != nullptr) {
        render_large_screen(overlay_->shown_picture(picture_), overlay_->screen_area(into));
        // Must follow the rendering, which overwrites its whole area and would wipe out the
        // cursors.
        overlay_->paint_over(into);
    } else {
        render_large_screen(picture_, into);
    }
    if (target) return;
    // Drawn whole at the origin with the window's own ratio: one frame pixel per device pixel.
    frame_.setDevicePixelRatio(ratio);
    painter.drawImage(QPoint(0, 0), frame_);
}

// The overlay gets each key first, so one it takes, even Escape, neither leaves full screen nor
// closes the window.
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

// Not offered to the overlay, though the first click of the pair has already gone through
// mousePressEvent().
void LargeScreenWindow::mouseDoubleClickEvent(QMouseEvent*) {
    toggle_full_screen();
}

// The overlay works in device pixels of the frame.
static QPoint device_point(const QWidget* w, QMouseEvent* event) {
    // Rounds to the nearest device pixel: 100.5 at a ratio of 1.5 is 150.75 and becomes 151.
    return (event->position() * w->devicePixelRatioF()).toPoint();
}

void LargeScreenWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && overlay_ != nullptr &&
        overlay_->press(device_point(this, event)))
        return;
    QWidget::mousePressEvent(event);
}

void LargeScreenWindow::mouseMoveEvent(QMouseEvent* event) {
    // set_overlay() turns mouse tracking on, so moves arrive with no button held and the pointer's
    // shape can follow them. Only a move that drag() takes causes a repaint.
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

// Stops the polling while the window is closed; open() starts it again. Geometry and factor are
// read here, before the base class handles the event.
void LargeScreenWindow::closeEvent(QCloseEvent* event) {
    refresh_timer_.stop();
    emit closed(saveGeometry(), scale());
    QWidget::closeEvent(event);
}

}  // namespace glintdeck
