#pragma once
// The application icon: a small oscilloscope screen with two traces, drawn rather than
// shipped as a bitmap so that every size is sharp.

#include <QIcon>
#include <QImage>

class QPainter;

namespace glintdeck {

// The sizes of the hicolor icon theme that the desktop asks for.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Paints the icon into the square (0, 0, size, size) of `p`, which may be any paint device.
void paint_app_icon(QPainter& p, double size);
QImage draw_app_icon(int size);
QIcon app_icon();

}  // namespace glintdeck
