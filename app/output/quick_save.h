#pragma once
// Ctrl+Shift+S: the screen saved at once, without a dialog, as a time-stamped PNG in the
// folder last saved to (the desktop's pictures folder before the first save).

#include <QDateTime>
#include <QString>

namespace glintdeck {

// "KR-730_YYYY-MM-DD_HH-MM-SS." followed by `extension`, in local time.
QString time_stamped_name(const QDateTime& when, const QString& extension);

// The folder for a quick save: `last_folder`, or the XDG pictures folder when there is none.
QString quick_save_folder(const QString& last_folder);

// A path in `folder` for a quick save at `when` that names no existing file: the
// time-stamped name, then "_2", "_3", ... before the extension when saves come quicker
// than one a second.
QString quick_save_path(const QString& folder, const QDateTime& when);

}  // namespace glintdeck
