#pragma once
// The widget that shows the mirrored screen, placed on screen_rect above the group box that
// frames it (some styles shade a group box's interior, which must not tint the picture).

#include <QWidget>

#include "app/output/screen_picture.h"
#include "display/layer_store.h"

namespace glintdeck {

// Where the picture lies in an area of `width` x `height`: the whole area, except that
// sharp scaling shows the largest whole-number enlargement of two or more that fits,
// centred, when one fits (a grown window), since that needs no blending at all.
ScreenRect fitted_picture_rect(int width, int height, ScreenScaling scaling);

class ScreenArea : public QWidget {
    Q_OBJECT
  public:
    ScreenArea(LayerStore& store, QWidget* parent);
    void set_scaling(ScreenScaling scaling);
    ScreenScaling scaling() const { return painter_.scaling(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LayerStore& store_;
    ScreenPainter painter_;  // its pictures live from one repaint to the next
};

}  // namespace glintdeck
