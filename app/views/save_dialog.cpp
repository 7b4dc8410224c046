#include "app/views/save_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "app/output/image_export.h"
#include "app/output/picture_scale.h"
#include "app/output/quick_save.h"
#include "app/views/save_file_dialog.h"
#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

int filter_index_of_format(const QString& format) {
    for (int i = 0; i < 4; ++i)
        if (format == kSaveFilterExtensions[i]) return i + 1;
    return 4;  // PNG
}

// Qt's file dialog lays itself out in a grid: the scale goes in a row of its own below.
void add_scale_box(QFileDialog& dialog, int scale) {
    auto* box = new QComboBox(&dialog);
    box->setObjectName("scale");
    for (int s = kMinExportScale; s <= kMaxExportScale; ++s)
        box->addItem(QString("%1× (%2 × %3)").arg(s).arg(kScreenWidth * s).arg(kScreenHeight * s),
                     s);
    box->setCurrentIndex(std::clamp(scale, kMinExportScale, kMaxExportScale) - kMinExportScale);
    box->setToolTip(QCoreApplication::translate(
        "glintdeck::MainWindow", "按整数倍放大保存，每个像素成为一个方块（最近邻）"));
    auto* label =
        new QLabel(QCoreApplication::translate("glintdeck::MainWindow", "比例："), &dialog);
    label->setBuddy(box);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    }
}

// Unticked by default: a save stays exactly the mirror unless asked.
void add_overlays_box(QFileDialog& dialog) {
    auto* box = new QCheckBox(
        QCoreApplication::translate("glintdeck::MainWindow", "带叠加层（光标、读数、余辉、参考）"),
        &dialog);
    box->setObjectName("with_overlays");
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 1);
}

}  // namespace

void prepare_save_dialog(QFileDialog& dialog, const SaveDialogStart& start) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const char* name : kSaveFilterNames) filters << QString::fromLatin1(name);
    dialog.setNameFilters(filters);
    const int index = filter_index_of_format(start.format);
    dialog.selectNameFilter(filters.value(index - 1));
    if (!start.folder.isEmpty()) dialog.setDirectory(start.folder);
    const QDateTime now = start.now.isValid() ? start.now : QDateTime::currentDateTime();
    dialog.selectFile(time_stamped_name(now, kSaveFilterExtensions[index - 1]));
    add_scale_box(dialog, start.scale);
    if (start.offer_overlays) add_overlays_box(dialog);
    QStringList extensions;
    for (const char* e : kSaveFilterExtensions) extensions << QString::fromLatin1(e);
    follow_filter_extension(dialog, filters, extensions);
}

std::optional<SaveChoice> ask_where_to_save(QWidget* parent, const SaveDialogStart& start) {
    // It asks before replacing the file that is written, also when the filter adds the
    // extension to the name typed.
    SaveFileDialog dialog(parent);
    prepare_save_dialog(dialog, start);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen_path().isEmpty()) return {};
    const auto* box = dialog.findChild<QComboBox*>("scale");
    const int scale = box != nullptr ? box->currentData().toInt() : start.scale;
    const auto* overlays = dialog.findChild<QCheckBox*>("with_overlays");
    return SaveChoice{dialog.chosen_path(), dialog.filter_index(), scale,
                      overlays != nullptr && overlays->isChecked()};
}

}  // namespace glintdeck
