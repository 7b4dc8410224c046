#pragma once
// The mirrored screen as a Qt picture: the committed layers composited under screen_lock
// into a 320 x 234 RGB32 image, and the window's paint step that stretches it.

#include <QImage>
#include <QRgb>

#include "app/output/screen_rect.h"
#include "app/output/screen_stretch.h"
#include "display/compositor.h"

class QPainter;

namespace glintdeck {

// 320 x 234, Format_RGB32, filled with `background` where no committed layer owns a pixel.
QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background);
// The same into `picture` (320 x 234, Format_RGB32), which a caller keeps between paints.
void composite_screen_picture_into(LayerStore& store, ColourColumn column, QRgb background,
                                   QImage& picture);

// The paint step of the screen area: the layers composited (screen colours on black) into
// a 320 x 234 picture, of which a rectangle smaller than that loses what does not fit,
// stretched nearest-neighbour onto `rect` a band of rows at a time. The pictures and the
// maps are kept from one repaint to the next: a repaint at an unchanged size allocates
// nothing.
class ScreenPainter {
  public:
    ScreenPainter();
    void paint(QPainter& painter, LayerStore& store, ScreenRect rect);

  private:
    QImage picture_;  // 320 x 234
    // A band of stretched rows as wide as the rectangle: small enough to stay in the
    // processor's cache between the stretch and the copy onto the window.
    QImage band_;
    ScreenStretch stretch_;
};

// The same picture through a new QImage and QPainter::drawImage's own stretch: the oracle
// the painter is tested and measured against.
void paint_screen_reference(QPainter& painter, LayerStore& store, ScreenRect rect);

}  // namespace glintdeck
