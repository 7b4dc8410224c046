#pragma once
// The "+" and "-" keys. They send their press code when a mouse click gives them the focus
// and then, while the button stays pushed, their repeat code after 330 ms and every 100 ms.
// A press on the button that still has the focus from a click just before posts its
// press code as well, so quick clicks are all keys pressed.
// A repeat goes out only once the link has taken the code before it: otherwise the button
// tries again shortly, so a hold runs at the link's pace and stops within one exchange of
// the release. When the button is no longer pushed the focus goes back to the dialog,
// which stops the repeat; focus from the keyboard posts nothing and is handed back after
// 330 ms too.

#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace glintdeck {

// Posts one code of the button; answers false when a repeat was skipped because the code
// before it still waits for the link.
using RepeatKeyPoster = std::function<bool(uint8_t code, bool repeat)>;

// How soon a skipped repeat is tried again: well under one exchange.
inline constexpr int kRepeatRetryMs = 10;

class RepeatKeyButton : public QPushButton {
    Q_OBJECT
  public:
    RepeatKeyButton(const QString& text, uint8_t press_code, uint8_t repeat_code,
                    RepeatKeyPoster poster, QWidget* parent);

    bool repeat_timer_active() const { return timer_.isActive(); }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void on_timer();

    uint8_t press_code_;
    uint8_t repeat_code_;
    RepeatKeyPoster poster_;
    QTimer timer_;                        // window thread only, like every member of the window
    bool press_posted_by_focus_ = false;  // the focus came with a press, which it posted
};

}  // namespace glintdeck
