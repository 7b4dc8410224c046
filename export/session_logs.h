#pragma once
// The logs of one session, attached to its export thread: every frame (--export-frames) and
// the measurement log (--log-measurements, or the window's toggle). Opening checks the path
// before any frame arrives; closing detaches, flushes and reports each failed log with the
// saving code's message rule.

#include <memory>
#include <string>
#include <vector>

#include "export/export_hub.h"
#include "export/frames_log.h"
#include "export/measurement_log.h"
#include "link/outcome.h"

namespace glintdeck {

class SessionLogs {
  public:
    explicit SessionLogs(ExportHub& hub) : hub_(hub) {}
    ~SessionLogs();
    SessionLogs(const SessionLogs&) = delete;
    SessionLogs& operator=(const SessionLogs&) = delete;

    // A failure's reason is the message to show (the log is not started).
    Outcome open_frames(const std::string& path, const ExportContext& context);
    Outcome open_measurements(const std::string& path, const ExportContext& context);

    // Detach, flush and close; a failure, with the message to show, for a log that failed
    // or missed waveforms (the hand-over ring overflowed).
    Outcome close_frames();
    Outcome close_measurements();
    // Both; every failure message, one per line pair.
    std::vector<std::string> close_all();

    bool frames_open() const { return frames_ != nullptr; }
    bool measurements_open() const { return measurements_ != nullptr; }
    // True once an open measurement log has stopped on a write failure (the window polls
    // this to tell the user at once).
    bool measurements_failed() const { return measurements_ && measurements_->file().failed(); }

  private:
    ExportHub& hub_;
    std::unique_ptr<FramesLog> frames_;
    std::unique_ptr<MeasurementLog> measurements_;
};

}  // namespace glintdeck
