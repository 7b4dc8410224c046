#pragma once
// Printing the mirrored screen on one page: the layers in their print colours on white,
// stretched onto the rectangle 800, 600, 3200 x 2400 of the printable area in units of
// 1/600 inch, whatever the printer's own resolution.

#include <QRect>

#include "display/layer_store.h"

class QPrinter;

namespace glintdeck {

inline constexpr int kPrintResolutionDpi = 600;
inline constexpr QRect kPrintTargetRect{800, 600, 3200, 2400};
inline constexpr const char* kPrintDocumentName = "FormFeed";

// The settings the print dialog starts from: document name, 600 dpi, one copy.
void prepare_printer(QPrinter& printer);

// Prints one page on a printer the dialog accepted. False when the printer could not be
// started (nothing is shown to the user then, as for any other print failure).
bool print_screen(QPrinter& printer, LayerStore& store);

}  // namespace glintdeck
