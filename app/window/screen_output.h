#pragma once
// The screen out of the panel: saving (with the dialog, or at once in the last folder),
// printing and copying, at the export scale (--scale, then the save dialog's). Failures
// are said in a box over the window the user works in.

#include <QImage>
#include <QString>
#include <functional>

#include "app/output/print_notes.h"

class QPrinter;
class QWidget;

namespace glintdeck {

class AppSettings;
class LargeScreenOverlay;
class PanelBackend;

class ScreenOutput {
  public:
    // `dialog_parent` names the window a dialog opens over; `ended` tells that the panel
    // shut down while a dialog was open, so that nothing is written after.
    ScreenOutput(QWidget& window, PanelBackend& backend, AppSettings& settings,
                 std::function<QWidget*()> dialog_parent, std::function<bool()> ended);

    void on_save();
    // Steps after the file dialog: extension rule, composite, save, message on failure.
    // True when saved; then the folder and format are remembered.
    bool save_picture_to(const QString& chosen, int filter_index, int scale = 1);
    // Saves at once in the last folder; the path, or empty after a failure (said in a box).
    QString quick_save();
    void on_print();
    // Prints on a printer the dialog accepted, with the date, the settings in words and
    // `note` under the screen.
    void print_on(QPrinter& printer, const QString& note = {});
    void copy_screen();
    // The screen as saved, copied and quick-saved: 320 x 234 times `scale`.
    QImage screen_picture(int scale) const;
    int export_scale() const { return export_scale_; }
    void set_export_scale(int scale);
    // The large screen's overlay, or null while there is none: a save from the large screen
    // then offers "with overlays".
    void set_overlay_source(std::function<LargeScreenOverlay*()> source) {
        overlay_source_ = std::move(source);
    }
    // The large screen's picture at `scale` with its cursors, readouts, persistence and
    // reference; screen_picture(scale) when there is no overlay.
    QImage picture_with_overlays(int scale) const;

  private:
    PrintNotes print_notes(const QString& note) const;
    // Saves the screen to `path` or says why not in the failure box.
    bool write_picture(const QString& path, int scale);

    QWidget& window_;
    PanelBackend& backend_;
    AppSettings& settings_;
    std::function<QWidget*()> dialog_parent_;
    std::function<bool()> ended_;
    int export_scale_ = 1;
    std::function<LargeScreenOverlay*()> overlay_source_;
    bool with_overlays_ = false;  // set while on_save writes a picture with overlays
};

}  // namespace glintdeck
