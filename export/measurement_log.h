#pragma once
// The measurement log (--log-measurements): one CSV row per new waveform with the frame
// number, the seconds since the log started and, for CH1 and CH2, all eleven measurements
// the instrument computes, in SI units. Each row holds that frame's own values, computed
// by the instrument's rules from its 248 samples; the instrument's readouts average four
// frames. A cell is empty where the instrument shows no value: a channel that is off, a
// time measurement without an edge or cycle, and every measurement outside the normal
// display (roll timebases, XY, FFT spectrum), where the instrument measures nothing.

#include <memory>
#include <string>

#include "export/frame_sink.h"
#include "export/frames_log.h"
#include "export/row_file.h"

namespace glintdeck {

class MeasurementLog final : public FrameSink {
  public:
    MeasurementLog(std::unique_ptr<RowFile> file, ExportContext context);
    void write_frame(const FrameSnapshot& frame) override;

    uint64_t rows_written() const { return rows_written_; }
    const RowFile& file() const { return *file_; }
    void finish() { file_->finish(); }

  private:
    std::unique_ptr<RowFile> file_;
    ExportContext context_;
    bool started_ = false;
    ElapsedClock clock_;
    uint64_t rows_written_ = 0;
    std::string row_;  // reused: its capacity stays after the first row
};

// One frame's measurements as the cells of a log row (22 cells after frame and time,
// comma-separated, no line end).
void append_measurement_cells(std::string& out, const FrameSnapshot& frame);
std::string measurement_column_names();

}  // namespace glintdeck
