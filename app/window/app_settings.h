#pragma once
// What glintdeck remembers between runs, in ~/.config/glintdeck/glintdeck.conf (QSettings'
// INI format, under $XDG_CONFIG_HOME when that is set): the last folder and format of a
// saved picture, the large screen's geometry and zoom, the window's position and the
// language chosen in the window. A missing file, a damaged file or a value out of range
// gives the default for that value, never a failure; the next change rewrites the file.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

#include "app/window/language.h"

namespace glintdeck {

inline constexpr int kMinLargeScreenZoom = 1;
inline constexpr int kMaxLargeScreenZoom = 16;

struct SavedSettings {
    QString last_folder;          // empty: none yet (quick save then uses the pictures folder)
    QString last_format = "png";  // bmp, jpg, gif or png
    QByteArray large_screen_geometry;
    int large_screen_zoom = 0;     // 0: none remembered
    QString large_screen_cursors;  // app/views/large_screen_overlay.h cursors_to_text; empty: none
    // Where the panel's client area was, and its size, as the window system reported it:
    // restored as the client's geometry, so that a window manager's frame cannot shift it.
    std::optional<QRect> window_geometry;
    // The frame's position, as older versions remembered it; read when there is no geometry.
    std::optional<QPoint> window_position;
    std::optional<UiLanguage> language;  // the override chosen in the window
    // The window's screen stretched nearest-neighbour ("像素精确") rather than sharp.
    bool exact_pixels = false;

    bool operator==(const SavedSettings&) const = default;
};

// Settings are read only from a regular file of at most this size (a few hundred bytes
// is all they take).
inline constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

// Why the settings file at `path` is not read (not a regular file, too large), or empty.
QString settings_file_problem(const QString& path);

// $XDG_CONFIG_HOME/glintdeck/glintdeck.conf, ~/.config/... when the variable is unset.
QString default_settings_path();

class AppSettings {
  public:
    explicit AppSettings(QString path = default_settings_path());

    const SavedSettings& values() const { return values_; }
    // True when the file existed but could not be read as settings.
    bool was_damaged() const { return damaged_; }

    // Each setter writes the file at once; false when it could not be written.
    bool set_last_save(const QString& folder, const QString& format);
    bool set_large_screen(const QByteArray& geometry, int zoom);
    bool set_large_screen_cursors(const QString& cursors);
    bool set_window_position(QPoint position);
    bool set_window_geometry(QRect geometry);
    bool set_language(std::optional<UiLanguage> language);
    bool set_exact_pixels(bool exact);

  private:
    bool write();

    QString path_;
    SavedSettings values_;
    bool damaged_ = false;
};

// The settings in `path`, each value checked; defaults for anything missing or wrong.
SavedSettings load_settings(const QString& path, bool* damaged = nullptr);

}  // namespace glintdeck
