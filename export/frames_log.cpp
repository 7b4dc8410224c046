#include "export/frames_log.h"

#include "export/waveform_table.h"

namespace glintdeck {

HeaderFields FramesLog::start_fields(const FrameSnapshot& first) const {
    HeaderFields fields = {{"first_frame", std::to_string(first.frame_number)}};
    for (auto& f : settings_fields(first.state)) fields.push_back(std::move(f));
    return fields;
}

std::string FramesLog::column_names() const {
    return "frame,frame_time_s,time_s,ch1_V,ch2_V,math_V";
}

void FramesLog::append_changed_settings(std::string& out, const FrameSnapshot& frame) {
    // Most records differ from the last in nothing the words say (a menu, a cursor): the
    // record is compared first, the words only when it changed.
    if (have_settings_ && frame.state == last_state_) return;
    last_state_ = frame.state;
    settings_scratch_.clear();
    append_header_lines(settings_scratch_, settings_fields(frame.state));
    const bool first = !have_settings_;
    have_settings_ = true;
    if (settings_scratch_ == last_settings_) return;
    last_settings_.swap(settings_scratch_);
    if (first) return;  // the header carries the first frame's settings
    out.append("# frame_settings: ").append(std::to_string(frame.frame_number)).push_back('\n');
    out.append(last_settings_);
}

void FramesLog::append_rows(std::string& out, const FrameSnapshot& frame, uint64_t elapsed_ms) {
    append_changed_settings(out, frame);
    const WaveformTable table = build_waveform_table(frame);
    const TraceGroup& live = table.live;
    std::string prefix = std::to_string(frame.frame_number) + ",";
    append_fixed(prefix, static_cast<int64_t>(elapsed_ms), -3);
    prefix.push_back(',');
    for (int k = 0; k < kExportedColumns; ++k) {
        out.append(prefix);
        if (live.time.has(k)) append_fixed(out, live.time.counts[k], live.time.exponent);
        // ch1_V, ch2_V and math_V, which the table holds only while the trace is on.
        for (size_t c = 0; c < 3; ++c) {
            out.push_back(',');
            if (c < live.volts.size() && live.volts[c].has(k))
                append_fixed(out, live.volts[c].counts[k], live.volts[c].exponent);
        }
        out.push_back('\n');
    }
}

}  // namespace glintdeck
