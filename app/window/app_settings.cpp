#include "app/window/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <cstdio>

namespace glintdeck {

namespace {

constexpr const char* kFolderKey = "save/folder";
constexpr const char* kFormatKey = "save/format";
constexpr const char* kGeometryKey = "large_screen/geometry";
constexpr const char* kZoomKey = "large_screen/zoom";
constexpr const char* kCursorsKey = "large_screen/cursors";
constexpr const char* kPositionKey = "window/position";
constexpr const char* kWindowGeometryKey = "window/geometry";
constexpr const char* kLanguageKey = "window/language";
constexpr const char* kExactPixelsKey = "window/exact_pixels";

bool is_save_format(const QString& format) {
    return format == "bmp" || format == "jpg" || format == "gif" || format == "png";
}

}  // namespace

QString settings_file_problem(const QString& path) {
    const QFileInfo info(path);  // stat(2) through links: nothing is opened
    if (!info.exists()) return {};
    if (!info.isFile()) return "not a regular file";
    if (info.size() > kMaxSettingsFileBytes)
        return QString("larger than %1 bytes").arg(kMaxSettingsFileBytes);
    return {};
}

QString default_settings_path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/glintdeck/glintdeck.conf";
}

SavedSettings load_settings(const QString& path, bool* damaged) {
    SavedSettings out;
    if (damaged) *damaged = false;
    if (!QFileInfo::exists(path)) return out;
    if (const QString problem = settings_file_problem(path); !problem.isEmpty()) {
        // Never opened: a FIFO would block the window before its event loop, and a huge
        // file would be read whole. Said once, though the settings are read more than once.
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            std::fprintf(stderr, "glintdeck: %s: %s; using the default settings\n",
                         QFile::encodeName(path).constData(), problem.toUtf8().constData());
        if (damaged) *damaged = true;
        return out;
    }
    const QSettings file(path, QSettings::IniFormat);
    // QSettings reads lazily: the file's state is known once it has been asked for a value.
    (void)file.allKeys();
    if (file.status() != QSettings::NoError) {
        if (damaged) *damaged = true;
        return out;
    }
    // A folder that has gone since is forgotten rather than offered.
    const QString folder = file.value(kFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) out.last_folder = folder;
    const QString format = file.value(kFormatKey).toString().toLower();
    if (is_save_format(format)) out.last_format = format;
    out.large_screen_geometry = file.value(kGeometryKey).toByteArray();
    bool ok = false;
    const int zoom = file.value(kZoomKey).toInt(&ok);
    if (ok && zoom >= kMinLargeScreenZoom && zoom <= kMaxLargeScreenZoom)
        out.large_screen_zoom = zoom;
    // Checked when the large screen reads it (cursors_from_text): a damaged value is dropped there.
    out.large_screen_cursors = file.value(kCursorsKey).toString();
    if (const QVariant position = file.value(kPositionKey);
        position.isValid() && position.canConvert<QPoint>())
        out.window_position = position.toPoint();
    if (const QVariant geometry = file.value(kWindowGeometryKey);
        geometry.isValid() && geometry.canConvert<QRect>() && !geometry.toRect().isEmpty())
        out.window_geometry = geometry.toRect();
    out.language = parse_ui_language(file.value(kLanguageKey).toString().toStdString());
    out.exact_pixels = file.value(kExactPixelsKey).toString() == "true";
    return out;
}

AppSettings::AppSettings(QString path) : path_(std::move(path)) {
    values_ = load_settings(path_, &damaged_);
}

bool AppSettings::set_last_save(const QString& folder, const QString& format) {
    values_.last_folder = folder;
    if (is_save_format(format.toLower())) values_.last_format = format.toLower();
    return write();
}

bool AppSettings::set_large_screen(const QByteArray& geometry, int zoom) {
    values_.large_screen_geometry = geometry;
    if (zoom >= kMinLargeScreenZoom && zoom <= kMaxLargeScreenZoom)
        values_.large_screen_zoom = zoom;
    return write();
}

bool AppSettings::set_large_screen_cursors(const QString& cursors) {
    values_.large_screen_cursors = cursors;
    return write();
}

bool AppSettings::set_window_position(QPoint position) {
    values_.window_position = position;
    return write();
}

bool AppSettings::set_window_geometry(QRect geometry) {
    values_.window_geometry = geometry;
    return write();
}

bool AppSettings::set_language(std::optional<UiLanguage> language) {
    values_.language = language;
    return write();
}

bool AppSettings::set_exact_pixels(bool exact) {
    values_.exact_pixels = exact;
    return write();
}

bool AppSettings::write() {
    // A damaged file is replaced, not merged with: QSettings would carry its junk along,
    // or refuse to write over what it cannot read.
    // Only a regular file is ours to replace: a FIFO or a device at the path stays.
    if (damaged_ && !QFileInfo(path_).isFile()) return false;
    if (damaged_ && QFile::remove(path_)) damaged_ = false;
    if (damaged_) return false;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSettings file(path_, QSettings::IniFormat);
    file.clear();
    if (!values_.last_folder.isEmpty()) file.setValue(kFolderKey, values_.last_folder);
    file.setValue(kFormatKey, values_.last_format);
    if (!values_.large_screen_geometry.isEmpty())
        file.setValue(kGeometryKey, values_.large_screen_geometry);
    if (values_.large_screen_zoom != 0) file.setValue(kZoomKey, values_.large_screen_zoom);
    if (!values_.large_screen_cursors.isEmpty())
        file.setValue(kCursorsKey, values_.large_screen_cursors);
    if (values_.window_position) file.setValue(kPositionKey, *values_.window_position);
    if (values_.window_geometry) file.setValue(kWindowGeometryKey, *values_.window_geometry);
    if (values_.language) file.setValue(kLanguageKey, ui_language_name(*values_.language));
    if (values_.exact_pixels) file.setValue(kExactPixelsKey, true);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace glintdeck
