#pragma once
// The widget that shows the mirrored screen, placed on screen_rect above the group box that
// frames it (some styles shade a group box's interior, which must not tint the picture).

#include <QWidget>

#include "app/output/screen_picture.h"
#include "display/layer_store.h"

namespace glintdeck {

class ScreenArea : public QWidget {
    Q_OBJECT
  public:
    ScreenArea(LayerStore& store, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LayerStore& store_;
    ScreenPainter painter_;  // its pictures live from one repaint to the next
};

}  // namespace glintdeck
