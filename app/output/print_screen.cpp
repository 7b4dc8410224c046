#include "app/output/print_screen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "app/output/quick_save.h"
#include "app/output/screen_picture.h"

namespace glintdeck {

namespace {

// Dark blue: its anti-aliased edges never pass for the graticule's light grey.
constexpr QRgb kNotesInk = qRgb(0x00, 0x00, 0xA0);

void paint_notes(QPainter& painter, const PrintNotes& notes) {
    const QStringList lines = print_lines(notes);
    if (lines.isEmpty()) return;
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor(kNotesInk));
    const int line = painter.fontMetrics().lineSpacing();
    int y = kPrintNotesTop + painter.fontMetrics().ascent();
    for (const QString& text : lines) {
        painter.drawText(QPoint(kPrintTargetRect.left(), y), text);
        y += line;
    }
}

// One page on any paint device whose unit is 1/600 inch. False when it cannot start.
bool paint_page(QPaintDevice& device, const QImage& picture, const PrintNotes& notes) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Without it the PDF engine stores the picture as JPEG and blurs the pixels.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(kPrintTargetRect, picture);
    paint_notes(painter, notes);
    return painter.end();
}

// QPrinter's own PDF output opens the file first and never says that a write failed:
// the same document is made by QPdfWriter in memory, with the printer's page layout.
PrintResult print_pdf_file(QPrinter& printer, const QImage& picture, const PrintNotes& notes,
                           FileSystemCalls& calls) {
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
        if (!paint_page(writer, picture, notes)) return {false, {}};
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

PrintResult print_screen(QPrinter& printer, LayerStore& store, const PrintNotes& notes,
                         FileSystemCalls& calls) {
    // The resolution the dialog may have changed is put back, so one device unit is 1/600
    // inch and the target rectangle lands in the same place on every printer.
    printer.setResolution(kPrintResolutionDpi);
    printer.setDocName(kPrintDocumentName);
    const QImage picture =
        composite_screen_picture(store, ColourColumn::print, qRgb(255, 255, 255));
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return print_pdf_file(printer, picture, notes, calls);
    return {paint_page(printer, picture, notes), {}};
}

QString default_print_file(const QString& folder, const QDateTime& now) {
    return QDir(quick_save_folder(folder)).filePath(time_stamped_name(now, "pdf"));
}

QString print_failure_message(const PrintResult& result) {
    return QString("Print failed:\n%1 - %2")
        .arg(QString::number(result.file.error_number(), 16),
             QString::fromStdString(result.file.reason()));
}

}  // namespace glintdeck
