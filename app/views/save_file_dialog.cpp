#include "app/views/save_file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "app/output/image_export.h"

namespace glintdeck {

namespace {

QStringList save_filters() {
    QStringList filters;
    for (const char* name : kSaveFilterNames) filters << QString::fromLatin1(name);
    return filters;
}

}  // namespace

SaveFileDialog::SaveFileDialog(QWidget* parent) : QFileDialog(parent) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The dialog's own question would be about the name as typed; accept() asks about the
    // file that is written. A desktop's native dialog would ask its own way, or not at all.
    setOption(QFileDialog::DontConfirmOverwrite);
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters(save_filters());
    selectNameFilter(save_filters().front());
}

int SaveFileDialog::filter_index() const {
    return static_cast<int>(save_filters().indexOf(selectedNameFilter())) + 1;
}

QString SaveFileDialog::chosen_path() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : path_with_filter_extension(files.front(), filter_index());
}

void SaveFileDialog::accept() {
    const QStringList files = selectedFiles();
    // A folder typed as the name is opened by the dialog itself.
    if (files.isEmpty() || QFileInfo(files.front()).isDir()) return QFileDialog::accept();
    const QFileInfo target(chosen_path());
    if (target.exists() && !target.isDir()) {
        const auto answer = QMessageBox::question(
            this, tr("确认另存为"), tr("%1 已存在。\n要替换它吗?").arg(target.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    QFileDialog::accept();
}

}  // namespace glintdeck
