#pragma once
// The "+" and "-" keys. They send their press code when a mouse click gives them the focus
// and then, while the button stays pushed, their repeat code after 330 ms and every 100 ms.
// When the button is no longer pushed the focus goes back to the dialog, which stops the
// repeat; focus from the keyboard posts nothing and is handed back after 330 ms too.

#include <QPushButton>
#include <QTimer>
#include <cstdint>

namespace glintdeck {

class RepeatKeyButton : public QPushButton {
    Q_OBJECT
  public:
    RepeatKeyButton(const QString& text, uint8_t press_code, uint8_t repeat_code, QWidget* parent);

    bool repeat_timer_active() const { return timer_.isActive(); }

  signals:
    void key_code(uint8_t code);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void on_timer();

    uint8_t press_code_;
    uint8_t repeat_code_;
    QTimer timer_;  // window thread only, like every member of the window
};

}  // namespace glintdeck
