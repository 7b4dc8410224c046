/*
 * Chooses where a file goes when the user is not asked: a time-stamped name, a folder with a
 * fallback, and a numbered path when the name is taken.
 */
#include "app/output/quick_save.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace glintdeck {

QString time_stamped_name(const QDateTime& when, const QString& extension) {
    return "KR-730_" + when.toString("yyyy-MM-dd_HH-mm-ss") + "." + extension;
}

QString quick_save_folder(const QString& last_folder) {
    if (!last_folder.isEmpty()) return last_folder;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString quick_save_path(const QString& folder, const QDateTime& when) {
    const QDir dir(folder);
    const QString name = time_stamped_name(when, "png");
    QString path = dir.filePath(name);
    const QString stem = QFileInfo(name).completeBaseName();
    // Each try starts from the bare stem, so after "_2" comes "_3", not "_2_3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QString("%1_%2.png").arg(stem).arg(n));
    return path;
}

}  // namespace glintdeck
