#pragma once
// The measurement log (--log-measurements): one CSV row per new waveform with the frame
// number, the seconds since the log started and, for CH1 and CH2, all eleven measurements
// the instrument computes, in SI units. Each row holds that frame's own values, computed
// by the instrument's rules from its 248 samples; the instrument's readouts average four
// frames. A cell is empty where the instrument shows no value: a channel that is off, a
// time measurement without an edge or cycle, and every measurement outside the normal
// display (roll timebases, XY, FFT spectrum), where the instrument measures nothing.

#include "export/csv_log.h"

namespace glintdeck {

class MeasurementLog final : public CsvLog {
  public:
    MeasurementLog(std::unique_ptr<RowFile> file, ExportContext context)
        : CsvLog(std::move(file), std::move(context)) {}

  private:
    HeaderFields start_fields(const FrameSnapshot& first) const override;
    std::string column_names() const override;
    void append_rows(std::string& out, const FrameSnapshot& frame, uint64_t elapsed_ms) override;
};

// One frame's measurements as the cells of a log row (22 cells after frame and time,
// comma-separated, no line end).
void append_measurement_cells(std::string& out, const FrameSnapshot& frame);
std::string measurement_column_names();

}  // namespace glintdeck
