#pragma once
// The history window's slider with the marked span's start and end drawn on its groove:
// a green line where the start mark lies, a red one at the end mark.

#include <QSlider>

namespace glintdeck {

class MarkedSlider : public QSlider {
    Q_OBJECT
  public:
    explicit MarkedSlider(QWidget* parent);
    // Slider values of the marks; kNoMark where there is none (or it left the range).
    static constexpr int kNoMark = -1;
    void set_marks(int start, int end);
    int start_mark() const { return start_; }
    int end_mark() const { return end_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The x of `value` on the groove, in the slider's coordinates.
    int x_of(int value) const;

    int start_ = kNoMark;
    int end_ = kNoMark;
};

}  // namespace glintdeck
