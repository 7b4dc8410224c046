#pragma once
// Printing the mirrored screen on one page: the layers in their print colours on white,
// stretched onto the rectangle 800, 600, 3200 x 2400 of the printable area in units of
// 1/600 inch, whatever the printer's own resolution. Printing to a PDF file makes the
// document in memory and writes it with write_file_safely, so a full disk is reported
// and leaves neither an empty PDF nor a damaged old one.

#include <QRect>
#include <QString>

#include "app/output/print_notes.h"
#include "display/layer_store.h"
#include "export/safe_file.h"

class QPrinter;

namespace glintdeck {

inline constexpr int kPrintResolutionDpi = 600;
inline constexpr QRect kPrintTargetRect{800, 600, 3200, 2400};
inline constexpr const char* kPrintDocumentName = "FormFeed";

struct [[nodiscard]] PrintResult {
    bool started = true;  // false: the printer could not be started (nothing is said then)
    Outcome file;         // writing the PDF file, when printing to one
    bool ok() const { return started && file.ok(); }
};

// The settings the print dialog starts from: document name, 600 dpi, one copy.
void prepare_printer(QPrinter& printer);

// Where the notes' lines begin: under the picture, at its left edge.
inline constexpr int kPrintNotesTop = 3200;

// Prints one page on a printer the dialog accepted, with `notes` as text under the
// picture. `calls` is the file system's seam for tests of printing to a file.
PrintResult print_screen(QPrinter& printer, LayerStore& store, const PrintNotes& notes = {},
                         FileSystemCalls& calls = system_file_calls());

// The file "Print to File" offers first: a time-stamped name in `folder` (the last save's),
// else in the pictures folder, as quick save would take.
QString default_print_file(const QString& folder, const QDateTime& now);

// The message shown when the PDF file could not be written: "Print failed:\n%x - %s",
// the errno in hexadecimal and the system's reason, like the save failure message.
QString print_failure_message(const PrintResult& result);

}  // namespace glintdeck
