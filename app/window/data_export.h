#pragma once
// The window's waveform data out: "导出数据…" (Ctrl+E) writes the last mirrored frame as
// CSV or a sigrok session, and a context-menu toggle runs the measurement log. The main
// window owns one; its actions sit on the window, so their shortcuts work there, and its
// texts keep the window's translation context.

#include <QString>
#include <memory>

class QAction;
class QWidget;

namespace glintdeck {

class PanelBackend;
class SessionLogs;

class DataExport {
  public:
    // Adds both actions to `window`; without an export hub they stay disabled.
    DataExport(QWidget& window, PanelBackend& backend);
    ~DataExport();

    // Steps after the export dialog: extension rule, the last mirrored frame, write, and
    // the message on failure. `filter_index` counts from 1 (CSV, sigrok session).
    void export_data_to(const QString& chosen, int filter_index);
    // Starts the log in `path` (false, with the message shown, when it cannot).
    bool start_measurement_log(const QString& path);
    void stop_measurement_log();
    // Polled by the refresh timer: a log that stopped on a full disk is reported within
    // 30 ms.
    void check_measurement_log();
    // At the end of the session: closes every log, saying on standard error what failed.
    void close_all();

    QAction* export_action() const { return export_action_; }
    QAction* measurement_log_action() const { return log_action_; }
    QString last_export_folder() const { return last_export_folder_; }
    // The file of the log the toggle runs, or empty while it is off.
    QString measurement_log_path() const { return log_path_; }

  private:
    void on_export_data();
    void on_measurement_log_toggled(bool on);
    void show_message(const QString& text);

    QWidget& window_;
    PanelBackend& backend_;
    QAction* export_action_ = nullptr;
    QAction* log_action_ = nullptr;
    QString last_export_folder_;  // where the export dialogs open
    QString log_path_;
    std::unique_ptr<SessionLogs> logs_;  // the toggle's log, on the backend's export thread
};

}  // namespace glintdeck
