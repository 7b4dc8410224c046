#pragma once
// CglintdeckDlg, the front-panel window of the KR-730: the mirrored screen on the left,
// the link indicators and the exit, save and print buttons along the top, the keys and
// knobs on the right. It starts the display engine and the link thread when it is first
// shown and stops both when it closes.

#include <QDialog>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/app_settings.h"
#include "app/dialog_units.h"
#include "app/link_caption.h"
#include "app/panel_backend.h"
#include "app/screen_rect.h"

class QAction;
class QCheckBox;
class QPrinter;
class QPushButton;

namespace glintdeck {

class CHistoryDlg;
class CLargeScreenWindow;
class KnobWidget;
class ScreenArea;
class SessionLogs;

inline constexpr int kKnobCount = 7;
inline constexpr int kRefreshTimerMs = 30;  // timer 5101

// Shared by pointer with the link thread (link_mode) and read on the window thread.
struct PanelRecord {
    // Written by the link thread (release), read here (acquire); 0 offline, 1 online,
    // 2 synchronised. Its address is the link thread's run flag.
    std::atomic<int32_t> link_mode{0};
    ScreenRect screen_rect{};  // window thread only
};

class CglintdeckDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CglintdeckDlg(PanelBackend& backend, QWidget* parent = nullptr);
    ~CglintdeckDlg() override;

    std::atomic<int32_t>& link_mode() { return record_.link_mode; }
    ScreenRect screen_rect() const { return record_.screen_rect; }
    BaseUnits base_units() const { return units_; }
    int32_t knob_angle(int knob_index) const { return knob_angles_.at(knob_index); }
    // Repaints the timer asked for, for tests of the change-count rule.
    uint32_t repaint_requests() const { return repaint_requests_; }

    // The handlers, public so that the command line and tests can drive them directly.
    void on_refresh_timer();
    // `repeat`: a held control's next step, skipped while the link has a code to take.
    void on_knob_delta(int knob_index, int delta, bool repeat = false);
    KeyPost post(uint8_t code);
    KeyPost post_repeat(uint8_t code);
    // Steps after the file dialog: extension rule, composite, save, message on failure.
    // True when saved; then the folder and format are remembered.
    bool save_picture_to(const QString& chosen, int filter_index, int scale = 1);
    void print_on(QPrinter& printer);
    // Steps after the export dialog: extension rule, the last mirrored frame, write, and
    // the message on failure. `filter_index` counts from 1 (CSV, sigrok session).
    void export_data_to(const QString& chosen, int filter_index);
    // The measurement log toggle: starts the log in `path` (false, with the message shown,
    // when it cannot), or stops it.
    bool start_measurement_log(const QString& path);
    void stop_measurement_log();
    QAction* export_action() const { return export_action_; }
    QAction* measurement_log_action() const { return log_action_; }
    QString last_export_folder() const { return last_export_folder_; }
    // Ends the window now, from a termination signal: every dialog open over it (save,
    // print, about, a message box) is rejected first, so that their exec() calls return
    // and nothing is written after.
    void end_now();

    // The actions of the context menu and their shortcuts (window_actions.cpp).
    QAction* action(const char* name) const;
    // The screen as saved, copied and quick-saved: 320 x 234 times `scale`.
    QImage screen_picture(int scale) const;
    // The large screen's picture at `scale` with its cursors, readouts, persistence and
    // reference, for a save "with overlays".
    QImage large_screen_picture_with_overlays(int scale) const;
    // The factor of saving, copying and quick saving: --scale, then the save dialog's.
    int export_scale() const { return export_scale_; }
    void set_export_scale(int scale);
    // Saves at once in the last folder; the path, or empty after a failure (said in a box).
    QString quick_save();
    void copy_screen();
    void open_large_screen();
    CLargeScreenWindow* large_screen() const { return large_screen_; }
    AppSettings& settings() { return settings_; }
    // Every text and tooltip of the window in the installed language (window_texts.cpp).
    void apply_texts();
    // "历史" (Ctrl+H): opens the history window, or raises it; disabled without a history.
    QAction* history_action() const { return history_action_; }
    CHistoryDlg* history_window() const { return history_window_; }
    void open_history();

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
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_template_controls();
    void build_keys();
    void build_knobs();
    QPushButton* make_key_button(int index);
    void add_shortcut(const QString& sequence, QPushButton* button, uint8_t code);
    KeyPost announce(uint8_t code, KeyPost result);
    void show_recording_problem(const std::string& problem);
    void build_actions();
    void choose_language(std::optional<UiLanguage> language);
    // A note after the caption of both windows, for a few seconds.
    void show_caption_note(const QString& note);
    void end_caption_note();
    QString large_screen_caption() const;
    void place_on_screen();
    // The window a dialog opens over: the large screen while the user works there (it may
    // be full screen, above the panel), else the panel.
    QWidget* dialog_parent();
    // Saves the screen to `path` or says why not in the failure box.
    bool write_picture(const QString& path, int scale);
    void on_init_dialog();
    void on_save();
    void on_print();
    void on_about();
    void build_export_actions();
    void on_export_data();
    void on_measurement_log_toggled(bool on);
    void build_history_action();
    void check_measurement_log();
    void show_message(const QString& text);
    void shut_down();
    void show_link_case(LinkCase link);
    QRect place(DluRect r) const;

    PanelBackend& backend_;
    PanelRecord record_;
    BaseUnits units_{};
    // Knob angles in steps of 15 degrees, kept mod 24 (the same picture as the unbounded
    // count, without its overflow). Window thread only, like every member below.
    std::array<int32_t, kKnobCount> knob_angles_{};
    std::array<KnobWidget*, kKnobCount> knob_pictures_{};
    uint32_t last_change_count_ = 0;
    uint32_t last_picture_count_ = 0;
    uint32_t repaint_requests_ = 0;
    ScreenArea* screen_area_ = nullptr;  // made when screen_rect is known
    QCheckBox* online_indicator_ = nullptr;
    QCheckBox* synchronised_indicator_ = nullptr;
    QTimer refresh_timer_;
    bool recording_problem_shown_ = false;
    std::optional<LinkCase> shown_link_case_;  // in the caption
    AppSettings settings_;
    int export_scale_ = 1;
    CLargeScreenWindow* large_screen_ = nullptr;  // made when first opened
    bool save_with_overlays_ = false;             // set while on_save writes such a picture
    QTimer caption_timer_;                        // ends a note in the caption
    bool initialised_ = false;
    bool shut_down_ = false;
    QAction* export_action_ = nullptr;
    QAction* log_action_ = nullptr;
    QString last_export_folder_;         // where the export dialogs open
    std::unique_ptr<SessionLogs> logs_;  // the toggle's log, on the backend's export thread
    QAction* history_action_ = nullptr;
    CHistoryDlg* history_window_ = nullptr;  // a child of this window, made on first use
};

}  // namespace glintdeck
