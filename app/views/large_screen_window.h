#pragma once
// The large screen: a window of its own that shows only the mirrored screen, enlarged by
// the largest whole factor that fits, centred on black, every instrument pixel a square
// block of device pixels whatever the device pixel ratio. For a projector or a second
// monitor: resizable, full screen with F11 or a double click, Escape to leave full screen
// and then to close. It repaints when the layer store's change_count and picture_count
// have both moved, like the panel's screen area.

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "display/layer_store.h"

namespace glintdeck {

class LargeScreenOverlay;

inline constexpr int kDefaultLargeScreenZoom = 3;

// The largest whole factor at which 320 x 234 fits `device_size`; 1 when nothing larger
// fits (a smaller window then shows the middle of the picture).
int large_screen_scale(QSize device_size);

// A widget of `logical_size` at `device_pixel_ratio` covers this many device pixels.
QSize device_size_of(QSize logical_size, qreal device_pixel_ratio);

// The frame the window shows, in device pixels: black, with `picture` (Format_RGB32)
// enlarged by large_screen_scale and centred. The first form fills `frame` in place and
// allocates nothing while its size stays.
void render_large_screen(const QImage& picture, QImage& frame);
// The same into `size` device pixels at `pixels`, rows `stride` pixels apart.
struct LargeScreenTarget {
    QRgb* pixels;
    QSize size;
    qsizetype stride;
};
void render_large_screen(const QImage& picture, LargeScreenTarget frame);
// Where a paint of `device` pixels can go straight into the painter's raster image (the
// window's backing store); nullopt when it is another kind of device, scaled or too small.
std::optional<LargeScreenTarget> backing_store_target(QPainter& painter, QSize device);
QImage render_large_screen(const QImage& picture, QSize device_size);

class LargeScreenWindow : public QWidget {
    Q_OBJECT
  public:
    LargeScreenWindow(LayerStore& store, QWidget* parent);

    // The factor of the picture as the window is now.
    int scale() const;
    void toggle_full_screen();
    // Shows the window; at its first showing, at `geometry` when that is a saved geometry
    // the window can take, else `zoom` times the picture (as far as the screen allows).
    void open(const QByteArray& geometry, int zoom);
    // The cursors, persistence and reference drawn over the picture
    // (app/views/large_screen_overlay.h); null: the mirror alone. The pointer then shows where a
    // cursor can be grabbed.
    void set_overlay(LargeScreenOverlay* overlay) {
        overlay_ = overlay;
        setMouseTracking(overlay != nullptr);
    }
    LargeScreenOverlay* overlay() const { return overlay_; }

  signals:
    // The window was closed: its geometry and factor, to be remembered.
    void closed(const QByteArray& geometry, int zoom);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void on_refresh_timer();

    LayerStore& store_;
    QImage picture_;  // the composited screen, kept between paints
    QImage frame_;    // what the window shows, in device pixels; remade on a new size
    QTimer refresh_timer_;
    uint32_t last_change_count_ = 0;
    uint32_t last_picture_count_ = 0;
    bool placed_ = false;
    LargeScreenOverlay* overlay_ = nullptr;
};

}  // namespace glintdeck
