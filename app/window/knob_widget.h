#pragma once
// The picture of one knob. It shows the angle the window gives it and turns the knob in
// its own right: a wheel notch or a drag of 15 degrees around its centre proposes a change
// of one step, with the sign the spin control's up arrow uses for a clockwise turn. A
// click gives it the focus; Enter then does nothing.

#include <QWidget>
#include <cstdint>

namespace glintdeck {

class KnobWidget : public QWidget {
    Q_OBJECT
  public:
    explicit KnobWidget(QWidget* parent);

    void set_angle(int32_t angle);
    int32_t angle() const { return angle_; }

  signals:
    // As SpinWidget::delta_proposed: -1 proposes one step clockwise.
    void delta_proposed(int delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double pointer_degrees(QPointF position) const;

    int32_t angle_ = 0;        // steps of 15 degrees, reduced mod 24; window thread only
    int wheel_remainder_ = 0;  // eighths of a degree not yet turned into a step
    bool dragging_ = false;
    double drag_degrees_ = 0;  // pointer direction at the last step of a drag
};

// Whole steps of 15 degrees in a turn of the pointer from `from` to `to` (degrees,
// clockwise on screen positive), taking the short way round.
int drag_steps(double from_degrees, double to_degrees);

}  // namespace glintdeck
