#pragma once
// The mirrored screen as a Qt picture: the committed layers composited under screen_lock
// into a 320 x 234 RGB32 image, and the window's paint step that stretches it.

#include <QImage>
#include <QRgb>

#include "app/output/screen_rect.h"
#include "app/output/screen_stretch.h"
#include "app/output/sharp_stretch.h"
#include "display/compositor.h"

class QPainter;

namespace glintdeck {

// 320 x 234, Format_RGB32, filled with `background` where no committed layer owns a pixel.
QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background);
// The same into `picture` (320 x 234, Format_RGB32), which a caller keeps between paints.
void composite_screen_picture_into(LayerStore& store, ColourColumn column, QRgb background,
                                   QImage& picture);

// How the picture is enlarged onto its rectangle: nearest-neighbour (every target pixel
// one instrument pixel, some of them shown wider than others), or sharp (SharpStretch:
// every instrument pixel the same size, borders blended).
enum class ScreenScaling : uint8_t { exact, sharp };

// The paint step of the screen area: the layers composited (screen colours on black) into
// a 320 x 234 picture, of which a rectangle smaller than that loses what does not fit,
// stretched onto `rect` a band of rows at a time, nearest-neighbour unless sharp scaling
// is chosen (a rectangle smaller than the picture is always nearest-neighbour). The
// pictures and the maps are kept from one repaint to the next: a repaint at an unchanged
// size allocates nothing.
class ScreenPainter {
  public:
    ScreenPainter();
    void paint(QPainter& painter, LayerStore& store, ScreenRect rect);
    void set_scaling(ScreenScaling scaling) { scaling_ = scaling; }
    ScreenScaling scaling() const { return scaling_; }

  private:
    void paint_sharp(QPainter& painter, ScreenRect rect);

    QImage picture_;  // 320 x 234
    // A band of stretched rows as wide as the rectangle: small enough to stay in the
    // processor's cache between the stretch and the copy onto the window.
    QImage band_;
    ScreenStretch stretch_;
    SharpStretch sharp_;
    ScreenScaling scaling_ = ScreenScaling::exact;
};

// The same picture through a new QImage and QPainter::drawImage's own stretch: the oracle
// the painter is tested and measured against.
void paint_screen_reference(QPainter& painter, LayerStore& store, ScreenRect rect);

}  // namespace glintdeck
