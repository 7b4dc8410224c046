#pragma once
// The spin control beside each knob. It behaves like the Windows up-down control with its
// default range (minimum 100, maximum 0, never set by the window): the up arrow of a
// vertical control and the right arrow of a horizontal one propose a change of -1 (their
// "increment" runs toward the smaller maximum), the down and left arrows +1. Holding an
// arrow repeats after 500 ms, every 50 ms, and the proposed change grows to 5 after two
// seconds and to 20 after five, as the control's default acceleration does. The arrow
// keys act the same while the control has the focus; Enter does nothing. A repeat is marked
// as one, so that the window can skip it while the link has not yet taken the step before.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "app/window/front_panel_keys.h"

namespace glintdeck {

inline constexpr int kSpinFirstRepeatMs = 500;
inline constexpr int kSpinRepeatMs = 50;

// The proposed change of one notification after holding an arrow for `held_ms`.
int spin_acceleration(qint64 held_ms);

class SpinWidget : public QWidget {
    Q_OBJECT
  public:
    SpinWidget(SpinOrientation orientation, QWidget* parent);

    enum class Arrow { none, increment, decrement };
    // Which arrow lies under a point of the widget (increment: up or right).
    Arrow arrow_at(QPoint point) const;

  signals:
    // `repeat`: the arrow is held (or its key auto-repeats), not freshly pressed.
    void delta_proposed(int delta, bool repeat);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void notify(Arrow arrow, int magnitude, bool repeat);
    void on_repeat();
    QRect arrow_rect(Arrow arrow) const;

    SpinOrientation orientation_;
    Arrow held_ = Arrow::none;  // window thread only
    QElapsedTimer held_for_;
    QTimer repeat_;
};

}  // namespace glintdeck
