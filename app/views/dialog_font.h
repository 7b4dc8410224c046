#pragma once
// The dialog font: "宋体" 9 points where it is installed, otherwise a Chinese font that is
// (WenQuanYi Micro Hei first), so that every label of the window renders.

#include <QFont>

#include "app/output/dialog_units.h"

namespace glintdeck {

QFont dialog_font();
BaseUnits dialog_base_units(const QFont& font);

}  // namespace glintdeck
