#include "export/session_logs.h"

namespace glintdeck {

namespace {

template <typename Log>
Outcome open_log(ExportHub& hub, std::unique_ptr<Log>& log, const std::string& path,
                 const ExportContext& context, const char* what) {
    Outcome failure;
    auto file = RowFile::create(path, failure);
    if (!file) {
        return Outcome::failure(export_failure_message(what, failure) + " (" + path + ")",
                                failure.error_number());
    }
    log = std::make_unique<Log>(std::move(file), context);
    hub.add_sink(log.get());
    return {};
}

template <typename Log>
Outcome close_log(ExportHub& hub, std::unique_ptr<Log>& log, const char* what) {
    if (!log) return {};
    hub.remove_sink(log.get());
    log->finish();
    Outcome closed;
    if (const Outcome& failure = log->file().failure(); !failure.ok()) {
        closed = Outcome::failure(
            export_failure_message(what, failure) + " (" + log->file().path() + ")",
            failure.error_number());
    } else if (log->frames_missed() != 0) {
        // The rows are whole, but the log is not every waveform: say so rather than leave
        // the gap to be found in the frame column.
        closed = Outcome::failure(std::string(what) + ": " + std::to_string(log->frames_missed()) +
                                  " waveforms were not written, the disk was too slow (" +
                                  log->file().path() + ")");
    }
    log.reset();
    return closed;
}

constexpr const char* kFramesWhat = "Export frames";
constexpr const char* kMeasurementsWhat = "Measurement log";

}  // namespace

SessionLogs::~SessionLogs() {
    close_all();
}

Outcome SessionLogs::open_frames(const std::string& path, const ExportContext& context) {
    // The callers open a log only while none is open; an old one would be replaced here
    // and its failure not told.
    (void)close_frames();
    return open_log(hub_, frames_, path, context, kFramesWhat);
}

Outcome SessionLogs::open_measurements(const std::string& path, const ExportContext& context) {
    (void)close_measurements();  // as in open_frames
    return open_log(hub_, measurements_, path, context, kMeasurementsWhat);
}

Outcome SessionLogs::close_frames() {
    return close_log(hub_, frames_, kFramesWhat);
}

Outcome SessionLogs::close_measurements() {
    return close_log(hub_, measurements_, kMeasurementsWhat);
}

std::vector<std::string> SessionLogs::close_all() {
    std::vector<std::string> messages;
    for (const Outcome& closed : {close_frames(), close_measurements()}) {
        if (!closed.ok()) messages.push_back(closed.reason());
    }
    return messages;
}

}  // namespace glintdeck
