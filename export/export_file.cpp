/*
 * Turns a frame into CSV text or a sigrok session, as the path's extension says, and hands the
 * complete bytes to write_file_safely. No state is kept between calls, so the extension is read
 * afresh by both the early check and the write. path_with_extension can therefore complete a
 * chosen name first, and the same resulting path must go to both.
 */
#include "export/export_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "export/csv_export.h"
#include "export/sigrok_session.h"

namespace glintdeck {

namespace {

std::string lower_extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/a.b/wave" has its slash at 4 and its
    // dot at 2, so the extension is empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter
    // for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

Outcome general_failure(std::string reason) {
    return Outcome::failure(std::move(reason));
}

// The span only borrows the text, which must outlive its use; a temporary argument lasts until the
// end of the full calling expression.
std::span<const uint8_t> as_bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<ExportFormat> export_format_of(const std::string& path) {
    const std::string ext = lower_extension(path);
    if (ext == "csv") return ExportFormat::csv;
    if (ext == "sr") return ExportFormat::sigrok;
    return std::nullopt;
}

std::string path_with_extension(const std::string& chosen, const char* extension) {
    const size_t slash = chosen.find_last_of('/');
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // An unknown extension is kept too: "wave.txt" stays as it is, and check_export_target refuses
    // it.
    if (dot != std::string::npos && dot + 1 < name.size()) return chosen;
    // "wave." has an empty extension as well: it becomes "wave.csv", not "wave..csv".
    return chosen + (dot != std::string::npos ? "" : ".") + extension;
}

Outcome check_export_target(const std::string& path, bool csv_only) {
    const auto format = export_format_of(path);
    if (!format || (csv_only && *format != ExportFormat::csv)) {
        return general_failure(csv_only ? "the file name must end in .csv"
                                        : "the file name must end in .csv or .sr");
    }
    return check_writable_target(path);
}

Outcome write_frame_file(const std::string& path, const FrameSnapshot& frame,
                         const ExportContext& context) {
    const auto format = export_format_of(path);
    if (!format) return general_failure("the file name must end in .csv or .sr");
    if (*format == ExportFormat::csv) {
        return write_file_safely(path, as_bytes(waveform_csv(frame, context)));
    }
    const SigrokSession session = sigrok_session(frame);
    // Checked before the writer is called, so a frame the format cannot hold leaves the target
    // untouched.
    if (!session.error.empty()) return general_failure(session.error);
    return write_file_safely(path, session.bytes);
}

std::string export_failure_message(const char* what, const Outcome& failure) {
    // A 32-bit code needs at most 8 hex digits and the terminator; errno 13 prints as "d".
    char code[16];
    std::snprintf(code, sizeof code, "%x", export_failure_code(failure));
    return std::string(what) + " failed:\n" + code + " - " + failure.reason();
}

}  // namespace glintdeck
