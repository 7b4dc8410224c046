/*
 * Exports waveform data in two ways: one frame to a file on request, or a running measurement log
 * behind a checkable action. Both dialogs lead into a public method that takes the chosen path, so
 * the same steps run with or without a dialog. The log's state lives in three places, the
 * SessionLogs object, the action's tick and `log_path_`, and start and stop change them together.
 * The tick is set from code with signals blocked, because its toggled signal is what starts and
 * stops the log. `last_export_folder_` is shared by both dialogs.
 */
#include "app/window/data_export.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>
#include <cstdio>

#include "app/output/quick_save.h"
#include "app/views/dialog_template.h"
#include "app/views/save_file_dialog.h"
#include "app/wiring/panel_backend.h"
#include "export/export_file.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

QStringList export_filters() {
    QStringList filters;
    for (const char* name : kExportFilterNames) filters << QString::fromLatin1(name);
    return filters;
}

}  // namespace

DataExport::DataExport(QWidget& window, PanelBackend& backend)
    : window_(window), backend_(backend) {
    last_export_folder_ = QDir::currentPath();
    export_action_ =
        new QAction(QCoreApplication::translate("glintdeck::MainWindow", "导出数据…"), &window_);
    export_action_->setObjectName("export_data");
    export_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_action_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(export_action_, &QAction::triggered, [this] { on_export_data(); });
    window_.addAction(export_action_);

    log_action_ =
        new QAction(QCoreApplication::translate("glintdeck::MainWindow", "测量记录"), &window_);
    log_action_->setObjectName("measurement_log");
    log_action_->setCheckable(true);
    // toggled fires on setChecked() as well as on a click, unlike triggered, so code that only
    // corrects the tick has to block signals first.
    QObject::connect(log_action_, &QAction::toggled,
                     [this](bool on) { on_measurement_log_toggled(on); });
    window_.addAction(log_action_);
    // `logs_` stays null without a hub, and the log methods test it because they can be called
    // directly, past the disabled action.
    if (backend_.export_hub() == nullptr) {
        export_action_->setEnabled(false);
        log_action_->setEnabled(false);
    } else {
        logs_ = std::make_unique<SessionLogs>(*backend_.export_hub());
    }
}

void DataExport::show_message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption), text,
                    QMessageBox::Ok, &window_);
    box.exec();
}

void DataExport::on_export_data() {
    // Its own title, a time-stamped name like the picture's, CSV or a sigrok session; it
    // asks before replacing the file that will be written.
    const QStringList filters = export_filters();
    QStringList extensions;
    for (const char* e : kExportFilterExtensions) extensions << QString::fromLatin1(e);
    SaveFileDialog dialog(&window_,
                          QCoreApplication::translate("glintdeck::MainWindow", "导出数据"), filters,
                          extensions);
    dialog.setDirectory(last_export_folder_);
    dialog.selectFile(time_stamped_name(QDateTime::currentDateTime(), extensions.front()));
    follow_filter_extension(dialog, filters, extensions);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen_path().isEmpty()) return;
    export_data_to(dialog.chosen_path(), dialog.filter_index());
}

void DataExport::export_data_to(const QString& chosen, int filter_index) {
    const int filters = static_cast<int>(std::size(kExportFilterExtensions));
    std::string path = chosen.toStdString();
    // The filter index counts from 1 and the array from 0, so index 1 takes element 0. An index of
    // 0 or beyond the array leaves the path as chosen.
    if (filter_index >= 1 && filter_index <= filters)
        path = path_with_extension(path, kExportFilterExtensions[filter_index - 1]);
    // Remembered before anything is written, so the next dialog opens here even if this export
    // fails.
    last_export_folder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
    ExportHub* hub = backend_.export_hub();
    auto frame = std::make_unique<FrameSnapshot>();
    Outcome result;
    // A missing hub and a hub without a frame give the same failure, so a direct call with no
    // backend data ends in a message, not a null access.
    if (hub == nullptr || !hub->latest_frame(*frame)) {
        result = Outcome::failure(QCoreApplication::translate("glintdeck::MainWindow", "还没有波形")
                                      .toStdString());  // no waveform mirrored yet
    } else {
        result = write_frame_file(path, *frame, backend_.export_context());
    }
    if (!result.ok())
        show_message(QString::fromStdString(export_failure_message("Export data", result)));
}

void DataExport::on_measurement_log_toggled(bool on) {
    if (!on) {
        stop_measurement_log();
        return;
    }
    if (logs_ && logs_->measurements_open()) return;  // turned on by start_measurement_log
    const QString path = QFileDialog::getSaveFileName(
        &window_, QCoreApplication::translate("glintdeck::MainWindow", "测量记录"),
        last_export_folder_, QString::fromLatin1(kExportFilterNames[0]));
    if (path.isEmpty() || !start_measurement_log(path)) {
        // A cancelled dialog leaves the action ticked with no log behind it. Unticking it
        // unblocked would come back here with `on` false and run stop_measurement_log.
        const QSignalBlocker quiet(log_action_);
        log_action_->setChecked(false);
    }
}

bool DataExport::start_measurement_log(const QString& chosen) {
    if (!logs_) return false;
    const std::string path = path_with_extension(chosen.toStdString(), kExportFilterExtensions[0]);
    last_export_folder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
    const Outcome opened = logs_->open_measurements(path, backend_.export_context());
    {
        const QSignalBlocker quiet(log_action_);
        // The tick follows the result of opening, whether the call came from the action or from
        // other code. Blocked, a failure unticks without triggering a stop, and a success does not
        // ask for a path.
        log_action_->setChecked(opened.ok());
    }
    if (opened.ok()) log_path_ = QString::fromStdString(path);
    if (!opened.ok()) show_message(QString::fromStdString(opened.reason()));
    return opened.ok();
}

void DataExport::stop_measurement_log() {
    if (!logs_) return;
    const Outcome closed = logs_->close_measurements();
    log_path_.clear();
    {
        // When the stop comes from check_measurement_log the action is still ticked, and an
        // unblocked change would enter this function a second time.
        const QSignalBlocker quiet(log_action_);
        log_action_->setChecked(false);
    }
    // Shown last: the box runs its own event loop, in which the refresh timer can fire, so path
    // and tick must already be settled.
    if (!closed.ok()) show_message(QString::fromStdString(closed.reason()));
}

void DataExport::check_measurement_log() {
    // A failed log takes the ordinary stop path, so closing it, clearing the tick and showing the
    // reason happen as for a user's stop.
    if (logs_ && logs_->measurements_failed()) stop_measurement_log();
}

// Defined here because the header only forward-declares SessionLogs, and unique_ptr needs the
// complete type to delete it.
DataExport::~DataExport() = default;

void DataExport::close_all() {
    if (!logs_) return;
    for (const std::string& message : logs_->close_all())
        std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
}

}  // namespace glintdeck
