#pragma once
// Icon 128 of the window: a small oscilloscope screen with a trace, drawn rather than
// shipped as a bitmap so that every size is sharp.

#include <QIcon>
#include <QImage>

namespace glintdeck {

QImage draw_app_icon(int size);
QIcon app_icon();

}  // namespace glintdeck
