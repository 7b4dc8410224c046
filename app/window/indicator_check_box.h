#pragma once
// A link indicator: a check box that only the window's timer sets, from the link mode. It
// looks like an indicator, not a control: a click does nothing, and it takes no focus and
// shows no hover or pressed look.

#include <QCheckBox>

namespace glintdeck {

class IndicatorCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    IndicatorCheckBox(const QString& text, QWidget* parent);

  protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace glintdeck
