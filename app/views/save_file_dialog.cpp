#include "app/views/save_file_dialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "app/output/image_export.h"

namespace glintdeck {

namespace {

QStringList picture_filters() {
    QStringList filters;
    for (const char* name : kSaveFilterNames) filters << QString::fromLatin1(name);
    return filters;
}

QStringList picture_extensions() {
    QStringList extensions;
    for (const char* e : kSaveFilterExtensions) extensions << QString::fromLatin1(e);
    return extensions;
}

}  // namespace

SaveFileDialog::SaveFileDialog(QWidget* parent)
    : SaveFileDialog(parent, QString(), picture_filters(), picture_extensions()) {}

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& title, const QStringList& filters,
                               const QStringList& extensions)
    : QFileDialog(parent, title), filters_(filters), extensions_(extensions) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The dialog's own question would be about the name as typed; accept() asks about the
    // file that is written. A desktop's native dialog would ask its own way, or not at all.
    setOption(QFileDialog::DontConfirmOverwrite);
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters(filters_);
    selectNameFilter(filters_.front());
}

int SaveFileDialog::filter_index() const {
    return static_cast<int>(filters_.indexOf(selectedNameFilter())) + 1;
}

QString SaveFileDialog::chosen_path() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return {};
    const QString chosen = files.front();
    const int index = filter_index();
    if (index < 1 || index > extensions_.size() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    // "shot." has an empty extension as well: it becomes "shot.png", not "shot..png".
    return chosen + (chosen.endsWith('.') ? "" : ".") + extensions_[index - 1];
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

void follow_filter_extension(QFileDialog& dialog, const QStringList& filters,
                             const QStringList& extensions) {
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, filters, extensions](const QString& filter) {
            const auto i = filters.indexOf(filter);
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (i < 0 || i >= extensions.size() || name == nullptr || name->text().isEmpty())
                return;
            const QString base = QFileInfo(name->text()).completeBaseName();
            name->setText(base + "." + extensions[i]);
        });
}

}  // namespace glintdeck
