#pragma once
// The strip in the window's free space under the screen that says what runs: a line per
// source of the window's own board (the recording, the measurement log, the history) and of
// the program's (servers, logs of the command line, watches), each with its tooltip. It
// asks its boards once a second on the window thread, off the refresh path.

#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/output/dialog_units.h"
#include "app/wiring/status_board.h"

class QHBoxLayout;
class QLabel;

namespace glintdeck {

inline constexpr int kStatusStripMs = 1000;
// Under the screen's group box, right of the label "KR-730数字示波器", up to the box's right.
inline constexpr DluRect kStatusStripRect = {120, 312, 204, 12};

class StatusStrip : public QWidget {
    Q_OBJECT
  public:
    explicit StatusStrip(QWidget* parent);
    // The boards whose lines show, in this order; each outlives the strip.
    void set_boards(std::vector<const StatusBoard*> boards);
    // Asks every source now (the timer does so once a second).
    void refresh();
    // The labels shown, for tests: object name "status_<source>", text and tooltip.
    std::vector<QLabel*> shown() const;

  private:
    std::vector<const StatusBoard*> boards_;
    std::vector<QLabel*> labels_;  // reused from one refresh to the next
    QHBoxLayout* row_ = nullptr;
    QTimer timer_;
};

}  // namespace glintdeck
