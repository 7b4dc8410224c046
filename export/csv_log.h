#pragma once
// What the frame and measurement logs share: a row file, the "# key: value" header and the
// column names written before the first frame, the time since the log started, and one
// text buffer reused from frame to frame (its capacity stays, so memory stays flat).

#include <memory>
#include <string>

#include "export/frame_sink.h"
#include "export/header_fields.h"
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

class CsvLog : public FrameSink {
  public:
    // Appends the frame's rows whole; nothing once the file has failed.
    void write_frame(const FrameSnapshot& frame) final;

    uint64_t frames_written() const { return frames_written_; }
    const RowFile& file() const { return *file_; }
    void finish() { file_->finish(); }

  protected:
    CsvLog(std::unique_ptr<RowFile> file, ExportContext context)
        : file_(std::move(file)), context_(std::move(context)) {}

    // The header fields after program, source and time, from the first frame.
    virtual HeaderFields start_fields(const FrameSnapshot& first) const = 0;
    virtual std::string column_names() const = 0;
    // The frame's rows, each ending in a line feed.
    virtual void append_rows(std::string& out, const FrameSnapshot& frame, uint64_t elapsed_ms) = 0;

  private:
    std::unique_ptr<RowFile> file_;
    ExportContext context_;
    bool started_ = false;
    ElapsedClock clock_;
    uint64_t frames_written_ = 0;
    std::string text_;
};

}  // namespace glintdeck
