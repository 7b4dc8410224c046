#pragma once
// Every frame of a session in one CSV (--export-frames): the header of the first frame's
// settings, then one block of 248 rows per new waveform with the columns frame,
// frame_time_s (seconds since the log started, by the session clock), time_s, ch1_V, ch2_V
// and math_V (empty while the math trace is off). A capture may change the timebase or
// the volts a division midway: before the first block taken with other settings come the
// line "# frame_settings: <frame>" and that frame's settings as "# key: value" lines, in
// the header's words. A full disk ends the log after the last whole block.

#include <string>

#include "export/csv_log.h"

namespace glintdeck {

class FramesLog final : public CsvLog {
  public:
    FramesLog(std::unique_ptr<RowFile> file, ExportContext context)
        : CsvLog(std::move(file), std::move(context)) {}

  private:
    HeaderFields start_fields(const FrameSnapshot& first) const override;
    std::string column_names() const override;
    void append_rows(std::string& out, const FrameSnapshot& frame, uint64_t elapsed_ms) override;
    // The settings lines when the frame's settings in words differ from the last written.
    void append_changed_settings(std::string& out, const FrameSnapshot& frame);

    bool have_settings_ = false;
    StateRecord last_state_;        // the record the settings below were taken from
    std::string last_settings_;     // its settings as header lines
    std::string settings_scratch_;  // reused from frame to frame
};

}  // namespace glintdeck
