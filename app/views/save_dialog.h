#pragma once
// The save-file dialog of "存为文件": Qt's own file dialog (so that it can carry the scale
// choice), opened in the last folder with the last format's filter selected and a
// time-stamped name suggested; changing the filter changes the suggested name's extension.

#include <QDateTime>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace glintdeck {

struct SaveChoice {
    QString path;                // with the filter's extension when the name had none
    int filter_index;            // 1..4
    int scale;                   // 1..4
    bool with_overlays = false;  // the large screen's cursors, readouts, persistence, reference
};

struct SaveDialogStart {
    QString folder;  // empty: the dialog's own choice (the working folder)
    QString format;  // bmp, jpg, gif or png
    int scale = 1;
    QDateTime now;                // for the suggested name
    bool offer_overlays = false;  // a "with overlays" box (saving from the large screen)
};

// Builds the dialog without showing it; "scale" names its scale box.
void prepare_save_dialog(QFileDialog& dialog, const SaveDialogStart& start);

// Shows the dialog modally; nullopt when the user cancels.
std::optional<SaveChoice> ask_where_to_save(QWidget* parent, const SaveDialogStart& start);

}  // namespace glintdeck
