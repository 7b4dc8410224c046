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

// "0.00001 s": a time in tenths of a nanosecond, without decimal zeros at the end.
std::string seconds_text(std::optional<int64_t> tenth_ns);

// "2026-12-22T07:30:00.123Z".
std::string iso8601_utc(int64_t unix_us);

// The header's time: the context's (a replayed capture's), else the frame's wall clock.
std::string frame_time_text(const FrameSnapshot& frame, const ExportContext& context);

}  // namespace glintdeck
