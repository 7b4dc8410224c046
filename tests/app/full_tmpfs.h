#pragma once
// A tiny tmpfs, mounted for one test and filled up: the real full disk (SmallTmpfs of
// tests/support), with Qt's names. Mounting needs root (CI runs as root); elsewhere
// `why_not` says so and the test skips.

#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/support/small_tmpfs.h"

namespace glintdeck::test {

class FullTmpfs {
  public:
    // Mounts 64 KiB, writes `old_file` with `old_contents`, then fills what is left.
    FullTmpfs(const QString& old_file, const QByteArray& old_contents) {
        why_not = QString::fromStdString(disk_.why_not);
        if (!disk_.ready()) return;
        QFile old(path(old_file));
        old.open(QIODevice::WriteOnly);
        old.write(old_contents);
        old.close();
        disk_.fill();
    }
    bool ready() const { return disk_.ready(); }
    QString path(const QString& name) const {
        return QString::fromStdString(disk_ / name.toStdString());
    }
    // Every name in the folder, hidden ones included.
    QStringList names() const {
        QStringList found;
        for (const std::string& name : disk_.names()) found << QString::fromStdString(name);
        return found;
    }

    QString why_not;

  private:
    SmallTmpfs disk_;
};

}  // namespace glintdeck::test
