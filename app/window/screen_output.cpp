/*
 * Produces the screen picture and sends it to a file, the printer or the clipboard. The dialog
 * save and the quick save meet in write_picture, which also reports a failure; copying uses the
 * same composite. Dialogs run their own event loop, so the window can end while one is open, and
 * the save and print paths ask ended_ before they write.
 */
#include "app/window/screen_output.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/output/image_export.h"
#include "app/output/picture_scale.h"
#include "app/output/print_screen.h"
#include "app/output/quick_save.h"
#include "app/output/screen_picture.h"
#include "app/views/dialog_template.h"
#include "app/views/large_screen_overlay.h"
#include "app/views/save_dialog.h"
#include "app/window/app_settings.h"
#include "app/wiring/panel_backend.h"

namespace glintdeck {

// The two callbacks are asked at the moment of use, so the parent follows whichever window the
// user works in then. The references must outlive this object.
ScreenOutput::ScreenOutput(QWidget& window, PanelBackend& backend, AppSettings& settings,
                           std::function<QWidget*()> dialog_parent, std::function<bool()> ended)
    : window_(window),
      backend_(backend),
      settings_(settings),
      dialog_parent_(std::move(dialog_parent)),
      ended_(std::move(ended)) {}

void ScreenOutput::on_save() {
    const SavedSettings& saved = settings_.values();
    // Asked once, so the window the dialog opens over is the same one the overlay offer is decided
    // by.
    QWidget* parent = dialog_parent_();
    // Over the large screen the dialog offers its overlays; over the panel it does not.
    const bool offer = parent != &window_ && overlay_source_ && overlay_source_() != nullptr;
    const auto choice = ask_where_to_save(
        parent,
        {saved.last_folder, saved.last_format, export_scale_, QDateTime::currentDateTime(), offer});
    // Cancelling leaves the scale and the last save as they were.
    if (!choice || ended_()) return;
    set_export_scale(choice->scale);
    // write_picture reads this member instead of a parameter; it is cleared after the save so that
    // a later quick save writes the plain screen.
    with_overlays_ = offer && choice->with_overlays;
    save_picture_to(choice->path, choice->filter_index, choice->scale);
    with_overlays_ = false;
}

// The settings change only after a successful write, and take the path with its extension applied:
// /data/run.1.bmp is remembered as folder /data and format bmp.
bool ScreenOutput::save_picture_to(const QString& chosen, int filter_index, int scale) {
    const QString path = path_with_filter_extension(chosen, filter_index);
    if (!write_picture(path, scale)) return false;
    const QFileInfo saved(path);
    settings_.set_last_save(saved.absolutePath(), saved.suffix());
    return true;
}

QString ScreenOutput::quick_save() {
    const QString folder = quick_save_folder(settings_.values().last_folder);
    // mkpath also succeeds when the folder exists. If it cannot be made, the write below fails and
    // tells the user.
    QDir().mkpath(folder);
    const QString path = quick_save_path(folder, QDateTime::currentDateTime());
    // Not remembered as the last save: the dialog keeps offering the format chosen there.
    if (!write_picture(path, export_scale_)) return {};
    return path;
}

// Returns false only after the user has closed the message box.
bool ScreenOutput::write_picture(const QString& path, int scale) {
    const Outcome result = save_screen_image(
        path, with_overlays_ ? picture_with_overlays(scale) : screen_picture(scale));
    if (result.ok()) return true;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    save_failure_message(result), QMessageBox::Ok, dialog_parent_());
    box.exec();
    return false;
}

// Composites over black at the screen's own size first and scales the finished picture.
QImage ScreenOutput::screen_picture(int scale) const {
    return scale_picture(
        composite_screen_picture(backend_.layers(), ColourColumn::screen, qRgb(0, 0, 0)), scale);
}

QImage ScreenOutput::picture_with_overlays(int scale) const {
    LargeScreenOverlay* overlay = overlay_source_ ? overlay_source_() : nullptr;
    // Without a large screen overlay this falls back to the plain picture, so callers need not
    // check for one. Otherwise the overlay gets the unscaled composite and the factor separately.
    if (overlay == nullptr) return screen_picture(scale);
    return overlay->saved_picture(
        composite_screen_picture(backend_.layers(), ColourColumn::screen, qRgb(0, 0, 0)), scale);
}

void ScreenOutput::set_export_scale(int scale) {
    // Clamping here lets quick_save and copy_screen use the stored factor without a check.
    export_scale_ = std::clamp(scale, kMinExportScale, kMaxExportScale);
}

void ScreenOutput::on_print() {
    QPrinter printer(QPrinter::HighResolution);
    prepare_printer(printer);
    QPrintDialog dialog(&printer, dialog_parent_());
    dialog.setMinMax(1, 0xFFFF);
    // "Print to File" offers the last save's folder and a time-stamped name, not the
    // working folder and the document's name.
    const QDateTime now = QDateTime::currentDateTime();
    // Reaches into Qt's own dialog by object name; where the dialog has no such field, its default
    // file name stays.
    if (auto* file = dialog.findChild<QLineEdit*>("filename"))
        file->setText(default_print_file(settings_.values().last_folder, now));
    // A note to print under the screen, typed where the rest is chosen.
    auto* note = new QLineEdit(&dialog);
    note->setObjectName("print_note");
    note->setPlaceholderText(
        QCoreApplication::translate("glintdeck::MainWindow", "印在屏幕下方，可不填"));
    // The row goes in before the last item of the dialog's column. If the layout is not a box
    // layout no row is added, and the note stays empty unless filled some other way.
    if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout())) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            new QLabel(QCoreApplication::translate("glintdeck::MainWindow", "备注："), &dialog));
        row->addWidget(note, 1);
        column->insertLayout(column->count() - 1, row);
    }
    if (dialog.exec() != QDialog::Accepted || ended_()) return;
    // The note belongs to the dialog, so its text is read while the dialog is still in scope.
    print_on(printer, note->text());
}

PrintNotes ScreenOutput::print_notes(const QString& note) const {
    PrintNotes notes{QDateTime::currentDateTime(), {}, note};
    // Without a hub, or before it has a frame to give, the settings stay empty and the page still
    // gets its time and note.
    if (ExportHub* hub = backend_.export_hub()) {
        auto frame = std::make_unique<FrameSnapshot>();
        if (hub->latest_frame(*frame)) notes.settings = settings_in_words(frame->state);
    }
    return notes;
}

void ScreenOutput::print_on(QPrinter& printer, const QString& note) {
    const PrintResult result = print_screen(printer, backend_.layers(), print_notes(note));
    // A printer that cannot start says nothing, as before; a PDF file that could not be
    // written is data lost, and is said.
    if (result.file.ok()) return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    print_failure_message(result), QMessageBox::Ok, &window_);
    box.exec();
}

// Copies the screen without overlays, even while the large screen shows some, at the remembered
// factor.
void ScreenOutput::copy_screen() {
    QGuiApplication::clipboard()->setImage(screen_picture(export_scale_));
}

}  // namespace glintdeck
