#pragma once
// A link indicator: a check box that a click does not change. Only the window's timer sets
// it, from the link mode.

#include <QCheckBox>

namespace glintdeck {

class IndicatorCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override {}
};

}  // namespace glintdeck
