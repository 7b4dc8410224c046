#pragma once
// Ends the panel at once, from a termination signal: every dialog open over it (save,
// print, about, a message box) is rejected first, innermost first, so that their exec()
// calls return and nothing is written after; then the panel itself.

class QDialog;

namespace glintdeck {

class WindowEnding {
  public:
    explicit WindowEnding(QDialog& window) : window_(window) {}
    void end_now();

  private:
    QDialog& window_;
};

}  // namespace glintdeck
