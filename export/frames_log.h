#pragma once
// Every frame of a session in one CSV (--export-frames): the header of the first frame's
// settings, then one block of 248 rows per new waveform with the columns frame,
// frame_time_s (seconds since the log started, by the session clock), time_s, ch1_V, ch2_V
// and math_V (empty while the math trace is off). A full disk ends the log after the last
// whole block.

#include <memory>
#include <string>

#include "export/frame_sink.h"
#include "export/row_file.h"

namespace glintdeck {

// Milliseconds since the first tick, across wraps of the 32-bit tick.
struct ElapsedClock {
    bool started = false;
    uint32_t last = 0;
    uint64_t elapsed = 0;
    uint64_t advance(uint32_t tick) {
        if (started) elapsed += static_cast<uint32_t>(tick - last);
        started = true;
        last = tick;
        return elapsed;
    }
};

class FramesLog final : public FrameSink {
  public:
    FramesLog(std::unique_ptr<RowFile> file, ExportContext context);
    void write_frame(const FrameSnapshot& frame) override;

    uint64_t frames_written() const { return frames_written_; }
    const RowFile& file() const { return *file_; }
    void finish() { file_->finish(); }

  private:
    std::unique_ptr<RowFile> file_;
    ExportContext context_;
    bool started_ = false;
    ElapsedClock clock_;
    uint64_t frames_written_ = 0;
    std::string block_;  // reused: its capacity stays after the first frame
};

}  // namespace glintdeck
