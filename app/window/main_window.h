#pragma once
// MainWindow, the front-panel window of the KR-730: the mirrored screen on the left,
// the link indicators and the exit, save and print buttons along the top, the keys and
// knobs on the right. It starts the display engine and the link thread when it is first
// shown and stops both when it closes. It coordinates; the parts it owns do the work:
// KeyPoster (keys and knob steps), RepaintRule, ScreenOutput (save, print, copy),
// DataExport (data and the measurement log), HistoryLauncher, WindowPlacement.

#include <QDialog>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/output/dialog_units.h"
#include "app/output/screen_rect.h"
#include "app/views/refresh_timer.h"
#include "app/window/app_settings.h"
#include "app/window/data_export.h"
#include "app/window/history_launcher.h"
#include "app/window/key_poster.h"
#include "app/window/language_menu.h"
#include "app/window/large_screen_launcher.h"
#include "app/window/link_caption.h"
#include "app/window/panel_builder.h"
#include "app/window/panel_layout.h"
#include "app/window/repaint_rule.h"
#include "app/window/screen_output.h"
#include "app/window/watch_launcher.h"
#include "app/window/window_ending.h"
#include "app/window/window_placement.h"
#include "app/wiring/panel_backend.h"

class QAction;
class QCheckBox;
class QPrinter;

namespace glintdeck {

class HistoryWindow;
class WatchDialog;
class LargeScreenWindow;
class ScreenArea;
class StatusStrip;

// How long a note (the path of a quick save) stays in the captions.
inline constexpr int kCaptionNoteMs = 5000;

// Shared by pointer with the link thread (link_mode) and read on the window thread.
struct PanelRecord {
    // Written by the link thread (release), read here (acquire); 0 offline, 1 online,
    // 2 synchronised. Its address is the link thread's run flag.
    std::atomic<int32_t> link_mode{0};
    ScreenRect screen_rect{};  // window thread only
};

class MainWindow : public QDialog {
    Q_OBJECT
  public:
    explicit MainWindow(PanelBackend& backend, QWidget* parent = nullptr);
    ~MainWindow() override;

    std::atomic<int32_t>& link_mode() { return record_.link_mode; }
    ScreenRect screen_rect() const { return record_.screen_rect; }
    BaseUnits base_units() const { return units_; }
    int32_t knob_angle(int knob_index) const { return keys_.knob_angle(knob_index); }
    // Repaints the timer asked for, for tests of the change-count rule.
    uint32_t repaint_requests() const { return repaint_rule_.repaint_requests(); }

    // The handlers, public so that the command line and tests can drive them directly.
    void on_refresh_timer();
    // `repeat`: a held control's next step, skipped while the link has a code to take.
    void on_knob_delta(int knob_index, int delta, bool repeat = false) {
        keys_.on_knob_delta(knob_index, delta, repeat);
    }
    KeyPost post(uint8_t code) { return keys_.post(code); }
    KeyPost post_repeat(uint8_t code) { return keys_.post_repeat(code); }
    // Steps after the file dialog: extension rule, composite, save, message on failure.
    // True when saved; then the folder and format are remembered.
    bool save_picture_to(const QString& chosen, int filter_index, int scale = 1) {
        return output_.save_picture_to(chosen, filter_index, scale);
    }
    void print_on(QPrinter& printer, const QString& note = {}) { output_.print_on(printer, note); }
    // Steps after the export dialog: extension rule, the last mirrored frame, write, and
    // the message on failure. `filter_index` counts from 1 (CSV, sigrok session).
    void export_data_to(const QString& chosen, int filter_index) {
        if (data_export_) data_export_->export_data_to(chosen, filter_index);
    }
    // The measurement log toggle: starts the log in `path` (false, with the message shown,
    // when it cannot), or stops it.
    bool start_measurement_log(const QString& path) {
        return data_export_ && data_export_->start_measurement_log(path);
    }
    void stop_measurement_log() {
        if (data_export_) data_export_->stop_measurement_log();
    }
    // Null, and empty, until the window is first shown.
    QAction* export_action() const {
        return data_export_ ? data_export_->export_action() : nullptr;
    }
    QAction* measurement_log_action() const {
        return data_export_ ? data_export_->measurement_log_action() : nullptr;
    }
    StatusStrip* status_strip() const { return status_strip_; }
    QString last_export_folder() const {
        return data_export_ ? data_export_->last_export_folder() : QString();
    }
    // Ends the window now, from a termination signal: every dialog open over it (save,
    // print, about, a message box) is rejected first, so that their exec() calls return
    // and nothing is written after.
    void end_now() { ending_.end_now(); }

    // The actions of the context menu and their shortcuts (window_actions.cpp).
    QAction* action(const char* name) const;
    // The screen as saved, copied and quick-saved: 320 x 234 times `scale`.
    QImage screen_picture(int scale) const { return output_.screen_picture(scale); }
    // What a save from the large screen "with overlays" writes.
    QImage large_screen_picture_with_overlays(int scale) const {
        return output_.picture_with_overlays(scale);
    }
    // The factor of saving, copying and quick saving: --scale, then the save dialog's.
    int export_scale() const { return output_.export_scale(); }
    void set_export_scale(int scale) { output_.set_export_scale(scale); }
    // Tests shorten the caption note so as not to wait for it.
    void set_caption_note_ms(int ms) { caption_note_ms_ = ms; }
    // Saves at once in the last folder; the path, or empty after a failure (said in a box).
    QString quick_save();
    void copy_screen() { output_.copy_screen(); }
    void open_large_screen();
    LargeScreenWindow* large_screen() const { return large_screen_.window(); }
    AppSettings& settings() { return settings_; }
    // Every text and tooltip of the window in the installed language (window_texts.cpp).
    void apply_texts();
    // "历史" (Ctrl+H): opens the history window, or raises it; disabled without a history.
    QAction* history_action() const { return history_ ? history_->action() : nullptr; }
    HistoryWindow* history_window() const {
        return history_ ? history_->history_window() : nullptr;
    }
    // "监视…": the watch dialog, disabled without a watch.
    QAction* watch_action() const { return watch_ ? watch_->action() : nullptr; }
    WatchDialog* watch_dialog() const { return watch_ ? watch_->dialog() : nullptr; }
    void open_history() {
        if (history_) history_->open();
    }

  signals:
    // Every key press or knob step the window acted on: queued for the link, or discarded
    // offline; not a code refused by a full queue or a repeat skipped.
    void key_pressed(uint8_t code);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_recording_problem(const std::string& problem);
    void build_actions();
    // The controls and the screen area for the window's size.
    void follow_size();
    // The window's own lines of the status strip (window_status.cpp).
    void add_status_sources();
    void order_context_menu();
    // "像素精确": the nearest-neighbour stretch instead of the sharp one, remembered.
    void set_exact_pixels(bool exact);
    // A note after the caption of both windows, for a few seconds.
    void show_caption_note(const QString& note);
    void end_caption_note();
    // The window a dialog opens over: the large screen while the user works there (it may
    // be full screen, above the panel), else the panel.
    QWidget* dialog_parent();
    void on_init_dialog();
    void on_about();
    void shut_down();
    void show_link_case(LinkCase link, uint32_t seconds = 0);
    QRect place(DluRect r) const;

    PanelBackend& backend_;
    PanelRecord record_;
    BaseUnits units_{};
    // Window thread only, like every member below.
    KeyPoster keys_;
    RepaintRule repaint_rule_;
    PanelLayout layout_;
    ScreenArea* screen_area_ = nullptr;  // made when screen_rect is known
    StatusStrip* status_strip_ = nullptr;
    StatusBoard window_status_;
    QCheckBox* online_indicator_ = nullptr;
    QCheckBox* synchronised_indicator_ = nullptr;
    QTimer refresh_timer_;
    bool recording_problem_shown_ = false;
    LinkCaption link_caption_;
    AppSettings settings_;
    WindowPlacement placement_{settings_};
    ScreenOutput output_;
    LargeScreenLauncher large_screen_{*this, backend_, settings_};
    WindowEnding ending_{*this};
    QTimer caption_timer_;  // ends a note in the caption
    int caption_note_ms_ = kCaptionNoteMs;
    bool initialised_ = false;
    bool shut_down_ = false;
    std::unique_ptr<DataExport> data_export_;      // made with the template's controls
    std::unique_ptr<HistoryLauncher> history_;     // made with the actions
    std::unique_ptr<WatchLauncher> watch_;         // "监视…", made with the actions
    std::unique_ptr<LanguageMenu> language_menu_;  // likewise
};

}  // namespace glintdeck
