#include "app/print_screen.h"

#include <QPainter>
#include <QPrinter>

#include "app/screen_picture.h"

namespace glintdeck {

void prepare_printer(QPrinter& printer) {
    printer.setDocName(kPrintDocumentName);
    printer.setResolution(kPrintResolutionDpi);
    printer.setCopyCount(1);
    printer.setFromTo(0, 0);  // no page range: the dialog's fields start unset
}

bool print_screen(QPrinter& printer, LayerStore& store) {
    // The resolution the dialog may have changed is put back, so one device unit is 1/600
    // inch and the target rectangle lands in the same place on every printer.
    printer.setResolution(kPrintResolutionDpi);
    printer.setDocName(kPrintDocumentName);
    const QImage picture =
        composite_screen_picture(store, ColourColumn::print, qRgb(255, 255, 255));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Without it the PDF engine stores the picture as JPEG and blurs the pixels.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(kPrintTargetRect, picture);
    return painter.end();
}

}  // namespace glintdeck
