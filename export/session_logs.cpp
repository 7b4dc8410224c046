/*
 * Connects the frame and measurement logs to the export hub and disconnects them again, with one
 * pair of templates serving both log types. Opening over an open log closes the old one first,
 * then creates the file, and only with a file in hand builds the log and registers it. Closing
 * runs the other way, and the destructor closes whatever is still open.
 */
#include "export/session_logs.h"

namespace glintdeck {

namespace {

template <typename Log>
std::string open_log(ExportHub& hub, std::unique_ptr<Log>& log, const std::string& path,
                     const ExportContext& context, const char* what) {
    ExportResult failure;
    auto file = RowFile::create(path, failure);
    if (!file) return export_failure_message(what, failure) + " (" + path + ")";
    log = std::make_unique<Log>(std::move(file), context);
    hub.add_sink(log.get());
    return {};
}

template <typename Log>
std::string close_log(ExportHub& hub, std::unique_ptr<Log>& log, const char* what) {
    if (!log) return {};
    // The hub was given a raw pointer, so the log is detached before it is finished and destroyed.
    hub.remove_sink(log.get());
    log->finish();
    std::string message;
    // Checked after finish(), so a failure while finishing is reported too.
    if (log->file().failed())
        message =
            export_failure_message(what, log->file().failure()) + " (" + log->file().path() + ")";
    log.reset();
    return message;
}

constexpr const char* kFramesWhat = "Export frames";
constexpr const char* kMeasurementsWhat = "Measurement log";

}  // namespace

SessionLogs::~SessionLogs() {
    close_all();
}

std::string SessionLogs::open_frames(const std::string& path, const ExportContext& context) {
    close_frames();
    return open_log(hub_, frames_, path, context, kFramesWhat);
}

std::string SessionLogs::open_measurements(const std::string& path, const ExportContext& context) {
    close_measurements();
    return open_log(hub_, measurements_, path, context, kMeasurementsWhat);
}

std::string SessionLogs::close_frames() {
    return close_log(hub_, frames_, kFramesWhat);
}

std::string SessionLogs::close_measurements() {
    return close_log(hub_, measurements_, kMeasurementsWhat);
}

std::vector<std::string> SessionLogs::close_all() {
    std::vector<std::string> messages;
    // Braced initialisers run left to right: both logs are closed, frames first, before any
    // message is examined.
    for (std::string m : {close_frames(), close_measurements()}) {
        if (!m.empty()) messages.push_back(std::move(m));
    }
    return messages;
}

}  // namespace glintdeck
