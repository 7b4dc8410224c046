#pragma once
// Writing a frame to a file whose extension names the format (.csv or .sr, any case),
// through the same safe writer as the pictures: the old file survives any failure and no
// temporary file is left behind.

#include <optional>
#include <string>

#include "export/frame_snapshot.h"
#include "export/safe_file.h"

namespace glintdeck {

enum class ExportFormat { csv, sigrok };

// The format of the path's extension; nullopt for any other.
std::optional<ExportFormat> export_format_of(const std::string& path);

// File dialog filters, in this order.
inline constexpr const char* kExportFilterNames[] = {"CSV (*.csv)", "sigrok session (*.sr)"};
inline constexpr const char* kExportFilterExtensions[] = {"csv", "sr"};

// The general failure code for failures that are not the file system's (an extension
// without a format, a frame the format cannot hold), as the picture saving code shows it.
inline constexpr uint32_t kExportGeneralFailure = 0x80004005;

// The code a failure is shown with: the errno of the file system, else the general one.
inline uint32_t export_failure_code(const Outcome& failure) {
    return failure.error_number() != 0 ? static_cast<uint32_t>(failure.error_number())
                                       : kExportGeneralFailure;
}

// The path as a file dialog returned it, with "." and `extension` appended when the file
// name has no extension of its own.
std::string path_with_extension(const std::string& chosen, const char* extension);

// Before anything is mirrored: a known extension (".csv" only for the logs, which are
// CSV) and a target the safe writer accepts.
Outcome check_export_target(const std::string& path, bool csv_only = false);

Outcome write_frame_file(const std::string& path, const FrameSnapshot& frame,
                         const ExportContext& context);

// The saving code's message rule, "<what> failed:\n<code in hex> - <reason>".
std::string export_failure_message(const char* what, const Outcome& failure);

}  // namespace glintdeck
