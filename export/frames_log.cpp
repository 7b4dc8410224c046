#include "export/frames_log.h"

#include "export/header_fields.h"
#include "export/waveform_table.h"

namespace glintdeck {

FramesLog::FramesLog(std::unique_ptr<RowFile> file, ExportContext context)
    : file_(std::move(file)), context_(std::move(context)) {}

void FramesLog::write_frame(const FrameSnapshot& frame) {
    if (file_->failed()) return;
    block_.clear();
    if (!started_) {
        HeaderFields fields = {{"program", context_.program},
                               {"source", context_.source},
                               {"time", context_.time},
                               {"first_frame", std::to_string(frame.frame_number)}};
        for (auto& f : settings_fields(frame.state)) fields.push_back(std::move(f));
        append_header_lines(block_, fields);
        block_.append("frame,frame_time_s,time_s,ch1_V,ch2_V,math_V\n");
        started_ = true;
    }
    const uint64_t elapsed_ms = clock_.advance(frame.tick_ms);

    const WaveformTable table = build_waveform_table(frame);
    const TraceGroup& live = table.live;
    std::string prefix = std::to_string(frame.frame_number) + ",";
    append_fixed(prefix, static_cast<int64_t>(elapsed_ms), -3);
    prefix.push_back(',');
    for (int k = 0; k < kExportedColumns; ++k) {
        block_.append(prefix);
        if (live.time.has(k)) append_fixed(block_, live.time.counts[k], live.time.exponent);
        for (size_t c = 0; c < 3; ++c) {
            block_.push_back(',');
            if (c < live.volts.size() && live.volts[c].has(k))
                append_fixed(block_, live.volts[c].counts[k], live.volts[c].exponent);
        }
        block_.push_back('\n');
    }
    if (file_->append(block_)) ++frames_written_;
}

}  // namespace glintdeck
