/*
 * Paints the desktop icons into a folder: each PNG is drawn at its own size, and the SVG records
 * the same kind of painter calls. Writing stops at the first failure, and files already written
 * stay.
 */
#include "app/icon_files.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "app/views/app_icon.h"

namespace glintdeck {

QString app_icon_png_name(int size) {
    return QString("glintdeck-%1.png").arg(size);
}

namespace {

// The scalable icon as SVG text, with a view box of kAppIconSvgSize.
QByteArray app_icon_svg() {
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kAppIconSvgSize, kAppIconSvgSize));
    svg.setViewBox(QRect(0, 0, kAppIconSvgSize, kAppIconSvgSize));
    svg.setTitle("glintdeck");
    svg.setDescription("KR-730 oscilloscope front panel");
    {
        // The painter must be gone before the buffer is read, because the generator writes the
        // finished document when painting ends.
        QPainter p(&svg);
        paint_app_icon(p, kAppIconSvgSize);
    }
    return buffer.data();
}

}  // namespace

bool write_app_icon_files(const QString& folder, QString& error) {
    const QDir dir(folder);
    for (int size : kAppIconSizes) {
        const QString path = dir.filePath(app_icon_png_name(size));
        if (!draw_app_icon(size).save(path, "png")) {
            error = path;
            return false;
        }
    }
    // QSaveFile replaces an existing SVG only at commit, so a failure in this chain leaves the old
    // one.
    QSaveFile svg(dir.filePath(kAppIconSvgName));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(app_icon_svg()) < 0 || !svg.flush() ||
        !svg.commit()) {
        error = svg.fileName();
        return false;
    }
    return true;
}

}  // namespace glintdeck
