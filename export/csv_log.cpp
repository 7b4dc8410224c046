/*
 * Gathers a frame's text in one buffer and appends it in a single call, so the header and column
 * names travel with the first frame's rows.
 */
#include "export/csv_log.h"

namespace glintdeck {

void CsvLog::write_frame(const FrameSnapshot& frame) {
    if (file_->failed()) return;
    text_.clear();
    if (!started_) {
        HeaderFields fields = {{"program", context_.program},
                               {"source", context_.source},
                               {"time", frame_time_text(frame, context_)}};
        for (auto& f : start_fields(frame)) fields.push_back(std::move(f));
        append_header_lines(text_, fields);
        text_.append(column_names()).push_back('\n');
        started_ = true;
    }
    // Ticks 100 and 350 give 0 and 250.
    append_rows(text_, frame, clock_.advance(frame.tick_ms));
    if (file_->append(text_)) ++frames_written_;
}

}  // namespace glintdeck
