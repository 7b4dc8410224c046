// The window's waveform data out: "导出数据…" (Ctrl+E) writes the last mirrored frame as
// CSV or a sigrok session, and a context-menu toggle runs the measurement log.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>
#include <memory>

#include "app/dialog_template.h"
#include "app/main_window.h"
#include "export/export_file.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

// The order matters: on_export_data turns a position in this list into the filter index.
QStringList export_filters() {
    QStringList filters;
    for (const char* name : kExportFilterNames) filters << QString::fromLatin1(name);
    return filters;
}

}  // namespace

// Creates both actions. Without an export hub they stay disabled and logs_ stays null, which is
// why the log methods below test it first.
void CglintdeckDlg::build_export_actions() {
    // Shared by both actions: each export and each log start moves it to the folder of its file.
    last_export_folder_ = QDir::currentPath();
    export_action_ = new QAction(tr("导出数据…"), this);
    export_action_->setObjectName("export_data");
    export_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_action_->setShortcutContext(Qt::WindowShortcut);
    connect(export_action_, &QAction::triggered, this, &CglintdeckDlg::on_export_data);
    addAction(export_action_);

    log_action_ = new QAction(tr("测量记录"), this);
    log_action_->setObjectName("measurement_log");
    log_action_->setCheckable(true);
    connect(log_action_, &QAction::toggled, this, &CglintdeckDlg::on_measurement_log_toggled);
    addAction(log_action_);
    if (backend_.export_hub() == nullptr) {
        export_action_->setEnabled(false);
        log_action_->setEnabled(false);
    } else {
        logs_ = std::make_unique<SessionLogs>(*backend_.export_hub());
    }
}

void CglintdeckDlg::show_message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption), text,
                    QMessageBox::Ok, this);
    // exec runs its own event loop, so timers and other slots still fire while the box is open;
    // the caller goes on only once it is closed.
    box.exec();
}

void CglintdeckDlg::on_export_data() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(last_export_folder_);
    const QStringList filters = export_filters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // indexOf counts from 0 and answers -1 for an unlisted filter. The second filter gives 1 + 1 =
    // 2, no match gives 0, and export_data_to then adds no extension.
    const int filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    export_data_to(dialog.selectedFiles().front(), filter_index);
}

void CglintdeckDlg::export_data_to(const QString& chosen, int filter_index) {
    const int filters = static_cast<int>(std::size(kExportFilterExtensions));
    std::string path = chosen.toStdString();
    if (filter_index >= 1 && filter_index <= filters)
        path = path_with_extension(path, kExportFilterExtensions[filter_index - 1]);
    // Remembered before the write, so a failed export also moves the next dialog here.
    last_export_folder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
    ExportHub* hub = backend_.export_hub();
    auto frame = std::make_unique<FrameSnapshot>();
    Outcome result;
    // The null test comes first, so latest_frame is called only on a real hub; no hub and no frame
    // end in the same message.
    if (hub == nullptr || !hub->latest_frame(*frame)) {
        result = Outcome::failure(tr("还没有波形").toStdString());  // no waveform mirrored yet
    } else {
        result = write_frame_file(path, *frame, backend_.export_context());
    }
    if (!result.ok())
        show_message(QString::fromStdString(export_failure_message("Export data", result)));
}

// Runs on each unblocked change of the check mark: off closes the log, on asks for a file unless a
// log is already open.
void CglintdeckDlg::on_measurement_log_toggled(bool on) {
    if (!on) {
        stop_measurement_log();
        return;
    }
    if (logs_ && logs_->measurements_open()) return;  // turned on by start_measurement_log
    const QString path = QFileDialog::getSaveFileName(this, tr("测量记录"), last_export_folder_,
                                                      QString::fromLatin1(kExportFilterNames[0]));
    if (path.isEmpty() || !start_measurement_log(path)) {
        // Cancelled or failed: the mark goes back with signals blocked, or its change to off would
        // re-enter this slot and call stop_measurement_log.
        const QSignalBlocker quiet(log_action_);
        log_action_->setChecked(false);
    }
}

// Opens the log and makes the check mark show whether that worked. Without logs_ it answers false
// and shows nothing.
bool CglintdeckDlg::start_measurement_log(const QString& chosen) {
    if (!logs_) return false;
    const std::string path = path_with_extension(chosen.toStdString(), kExportFilterExtensions[0]);
    last_export_folder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
    const Outcome opened = logs_->open_measurements(path, backend_.export_context());
    {
        // Blocked so that setting the mark does not run on_measurement_log_toggled again. The
        // inner scope ends the blocking before a message box can open.
        const QSignalBlocker quiet(log_action_);
        log_action_->setChecked(opened.ok());
    }
    if (!opened.ok()) show_message(QString::fromStdString(opened.reason()));
    return opened.ok();
}

// Serves both the user's switch-off and a log that failed by itself. The mark is cleared whether
// or not closing succeeds, and only then is a failure shown.
void CglintdeckDlg::stop_measurement_log() {
    if (!logs_) return;
    const Outcome closed = logs_->close_measurements();
    {
        const QSignalBlocker quiet(log_action_);
        log_action_->setChecked(false);
    }
    if (!closed.ok()) show_message(QString::fromStdString(closed.reason()));
}

// Polled by the refresh timer: a log that stopped on a full disk is reported within 30 ms.
void CglintdeckDlg::check_measurement_log() {
    // Going through stop_measurement_log also clears the check mark.
    if (logs_ && logs_->measurements_failed()) stop_measurement_log();
}

}  // namespace glintdeck
