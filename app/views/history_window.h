#pragma once
// HistoryWindow, the history window (历史, Ctrl+H): the screen of any kept moment, redrawn by
// the history's own engine while the live mirror goes on. A slider over the kept time,
// the moment's wall-clock time, a frame back and forward, play and pause, and 实时 (live),
// which shows the live screen and follows it. From a moment: save its picture (the same
// dialog and rules as the main window), export its data, and save the whole ring or a
// marked span as a capture that --replay opens.

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "app/views/marked_slider.h"
#include "export/frame_snapshot.h"
#include "history/screen_history.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace glintdeck {

class ScreenArea;

inline constexpr int kHistoryTimerMs = 50;

class HistoryWindow : public QDialog {
    Q_OBJECT
  public:
    HistoryWindow(ScreenHistory& history, LayerStore& live, ExportContext context,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The handlers, public so that tests drive them without dialogs.
    void show_frame(uint64_t frame);
    void step(int frames);
    void go_live();
    void set_playing(bool playing);
    void mark_start();
    void mark_end();
    // Both marks lie in the kept frames, the start not after the end.
    bool span_marked() const;
    void on_timer();
    // Steps after the file dialogs; each shows its message on failure and returns success.
    bool save_picture_to(const QString& chosen, int filter_index);
    bool export_data_to(const QString& chosen, int filter_index);
    // The marked span when both marks lie in the ring in order, else the whole ring.
    bool save_capture_to(const QString& chosen, bool marked_span);

    bool live() const { return live_; }
    bool playing() const { return playing_; }
    uint64_t shown_frame() const { return shown_; }
    // The picture on show: the live screen, or the redrawn moment.
    QImage picture();
    MarkedSlider* slider() const { return slider_; }
    QString time_text() const;

  private:
    void build();
    void on_slider_moved(int value);
    void sync_slider(const FrameSpan& span);
    // The marks on the slider and "保存标记段…" enabled while a span is marked.
    void sync_marks(const FrameSpan& span);
    void ask_save_picture();
    void ask_export_data();
    void ask_save_capture(bool marked_span);
    void show_message(const QString& text);

    ScreenHistory& history_;
    LayerStore& live_layers_;
    const ExportContext context_;
    // Window thread only, like every member below.
    QStackedWidget* screens_ = nullptr;  // 0: the live screen, 1: the redrawn moment
    ScreenArea* moment_area_ = nullptr;
    ScreenArea* live_area_ = nullptr;
    MarkedSlider* slider_ = nullptr;
    QPushButton* save_span_button_ = nullptr;
    QLabel* time_label_ = nullptr;
    QPushButton* play_button_ = nullptr;
    QTimer timer_;
    QElapsedTimer play_clock_;
    uint32_t last_change_count_ = 0;
    bool live_ = true;
    bool playing_ = false;
    bool moving_slider_ = false;   // set while the window itself moves the slider
    uint64_t shown_ = 0;           // the frame on show when not live
    uint32_t play_from_tick_ = 0;  // the link clock of the frame play started from
    static constexpr uint64_t kNoMark = ~uint64_t{0};
    uint64_t mark_first_ = kNoMark;
    uint64_t mark_last_ = kNoMark;
    std::unique_ptr<FrameSnapshot> frame_data_;  // made once; a frame is large
};

}  // namespace glintdeck
