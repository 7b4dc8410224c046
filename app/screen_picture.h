#pragma once
// The mirrored screen as a Qt picture: the committed layers composited under screen_lock
// into a 320 x 234 RGB32 image, and the window's paint step that stretches it.

#include <QImage>
#include <QRgb>

#include "app/screen_rect.h"
#include "display/compositor.h"

class QPainter;

namespace glintdeck {

// 320 x 234, Format_RGB32, filled with `background` where no committed layer owns a pixel.
QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background);
// The same into `picture` (320 x 234, Format_RGB32), which a caller keeps between paints.
void composite_screen_picture_into(LayerStore& store, ColourColumn column, QRgb background,
                                   QImage& picture);

// The paint step of the screen area: an off-screen picture as large as `rect` filled black,
// the layers composited into its top-left 320 x 234 pixels (a rectangle smaller than that
// loses what does not fit), and the 320 x 234 region stretched nearest-neighbour onto
// `rect`.
void paint_screen(QPainter& painter, LayerStore& store, ScreenRect rect);

}  // namespace glintdeck
