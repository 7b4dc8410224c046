#pragma once
// A tiny tmpfs, mounted for one test and filled up: the real full disk. Mounting needs
// root (CI runs as root); elsewhere `why_not` says so and the test skips.

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace glintdeck::test {

class FullTmpfs {
  public:
    // Mounts 64 KiB, writes `old_file` with `old_contents`, then fills what is left.
    FullTmpfs(const QString& old_file, const QByteArray& old_contents) {
        if (::geteuid() != 0) {
            why_not = "mounting a tmpfs needs root; the seam tests cover a full disk";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") !=
            0) {
            why_not = QString("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        QFile old(path(old_file));
        old.open(QIODevice::WriteOnly);
        old.write(old_contents);
        old.close();
        QFile filler(path("filler"));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
    }
    ~FullTmpfs() {
        if (mounted_) ::umount(QFile::encodeName(dir_.path()).constData());
    }
    bool ready() const { return mounted_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Every name in the folder, hidden ones included.
    QStringList names() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString why_not;

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace glintdeck::test
