#pragma once
// The icon files installed for the desktop: one PNG per hicolor size and a scalable SVG,
// all painted by paint_app_icon. glintdeck_icon_generator writes them into packaging/icons;
// kept apart from glintdeck_app so that the program itself does not link Qt's SVG module.

#include <QString>

namespace glintdeck {

inline constexpr int kAppIconSvgSize = 256;

QString app_icon_png_name(int size);  // "glintdeck-48.png"
inline constexpr const char* kAppIconSvgName = "glintdeck.svg";

// Writes every PNG and the SVG into `folder`; on failure names the file in `error`.
bool write_app_icon_files(const QString& folder, QString& error);

}  // namespace glintdeck
