#pragma once
// The settings that give a frame's numbers their meaning, as "key: value" pairs in words
// and SI units: program, source and time, each channel's scale and front end, timebase,
// sample interval, trigger, acquisition, math, and each shown stored waveform.

#include <string>
#include <utility>
#include <vector>

#include "export/frame_snapshot.h"
#include "export/waveform_table.h"

namespace glintdeck {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

HeaderFields header_fields(const FrameSnapshot& frame, const ExportContext& context);

// The fields of one state record's channels, timebase, trigger and acquisition (no
// program, source, time or stored waveforms), as the frame and measurement logs start.
HeaderFields settings_fields(const StateRecord& state);

// "# key: value" lines.
void append_header_lines(std::string& out, const HeaderFields& fields);

// Words for the state record's codes, shared with the measurement log.
std::string seconds_text(std::optional<int64_t> tenth_ns);

}  // namespace glintdeck
