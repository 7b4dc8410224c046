#pragma once
// A frame as CSV: "# key: value" header lines, one line of column names, then one row per
// sample in the order of time. Columns time_s, ch1_V, ch2_V, then math_V while the math
// trace is on, then per shown stored waveform refN_time_s and its channels. An empty cell
// is a column without a sample there: a channel that is off, or the value "no sample".

#include <string>

#include "export/frame_snapshot.h"
#include "export/waveform_table.h"

namespace glintdeck {

std::string waveform_csv(const FrameSnapshot& frame, const ExportContext& context);

// The column-name line and the rows of `table`, each row prefixed by `row_prefix`
// (already ending in a comma, or empty) and its names by `name_prefix`.
void append_csv_names(std::string& out, const WaveformTable& table, const std::string& name_prefix);
void append_csv_rows(std::string& out, const WaveformTable& table, const std::string& row_prefix);

}  // namespace glintdeck
