#include "app/output/print_screen.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "app/output/screen_picture.h"

namespace glintdeck {

namespace {

// One page on any paint device whose unit is 1/600 inch. False when it cannot start.
bool paint_page(QPaintDevice& device, const QImage& picture) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Without it the PDF engine stores the picture as JPEG and blurs the pixels.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(kPrintTargetRect, picture);
    return painter.end();
}

// QPrinter's own PDF output opens the file first and never says that a write failed:
// the same document is made by QPdfWriter in memory, with the printer's page layout.
PrintResult print_pdf_file(QPrinter& printer, const QImage& picture, FileSystemCalls& calls) {
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(kPrintResolutionDpi);
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        if (!paint_page(writer, picture)) return {false, {}};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(document.constData());
    return {true, write_file_safely(QFile::encodeName(printer.outputFileName()).toStdString(),
                                    {bytes, static_cast<size_t>(document.size())}, calls)};
}

}  // namespace

void prepare_printer(QPrinter& printer) {
    printer.setDocName(kPrintDocumentName);
    printer.setResolution(kPrintResolutionDpi);
    printer.setCopyCount(1);
    printer.setFromTo(0, 0);  // no page range: the dialog's fields start unset
}

PrintResult print_screen(QPrinter& printer, LayerStore& store, FileSystemCalls& calls) {
    // The resolution the dialog may have changed is put back, so one device unit is 1/600
    // inch and the target rectangle lands in the same place on every printer.
    printer.setResolution(kPrintResolutionDpi);
    printer.setDocName(kPrintDocumentName);
    const QImage picture =
        composite_screen_picture(store, ColourColumn::print, qRgb(255, 255, 255));
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return print_pdf_file(printer, picture, calls);
    return {paint_page(printer, picture), {}};
}

QString print_failure_message(const PrintResult& result) {
    return QString("Print failed:\n%1 - %2")
        .arg(QString::number(result.file.error_number, 16),
             QString::fromStdString(result.file.reason()));
}

}  // namespace glintdeck
