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

#include "app/dialog_units.h"
#include "app/panel_backend.h"
#include "app/screen_rect.h"

class QAction;
class QCheckBox;
class QPrinter;
class QPushButton;

namespace glintdeck {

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
    void on_knob_delta(int knob_index, int delta);
    void post(uint8_t code);
    // Steps after the file dialog: extension rule, composite, save, message on failure.
    void save_picture_to(const QString& chosen, int filter_index);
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

  signals:
    // Every key press or knob step, whether or not the link takes it.
    void key_pressed(uint8_t code);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

  private:
    void build_template_controls();
    void build_keys();
    void build_knobs();
    QPushButton* make_key_button(int index);
    void add_shortcut(const QString& sequence, QPushButton* button, uint8_t code);
    void on_init_dialog();
    void on_save();
    void on_print();
    void on_about();
    void build_export_actions();
    void on_export_data();
    void on_measurement_log_toggled(bool on);
    void check_measurement_log();
    void show_message(const QString& text);
    void shut_down();
    QRect place(DluRect r) const;

    PanelBackend& backend_;
    PanelRecord record_;
    BaseUnits units_{};
    // Knob angles in steps of 15 degrees, kept mod 24 (the same picture as the unbounded
    // count, without its overflow). Window thread only, like every member below.
    std::array<int32_t, kKnobCount> knob_angles_{};
    std::array<KnobWidget*, kKnobCount> knob_pictures_{};
    uint32_t last_change_count_ = 0;
    uint32_t repaint_requests_ = 0;
    ScreenArea* screen_area_ = nullptr;  // made when screen_rect is known
    QCheckBox* online_indicator_ = nullptr;
    QCheckBox* synchronised_indicator_ = nullptr;
    QTimer refresh_timer_;
    bool initialised_ = false;
    bool shut_down_ = false;
    QAction* export_action_ = nullptr;
    QAction* log_action_ = nullptr;
    QString last_export_folder_;         // where the export dialogs open
    std::unique_ptr<SessionLogs> logs_;  // the toggle's log, on the backend's export thread
};

}  // namespace glintdeck
