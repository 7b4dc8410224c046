#pragma once
// A file that grows by whole rows, for logs that run for hours. The rows go to a temporary
// file beside the target, which replaces the target only when the log ends: an existing
// file is kept until a whole new one takes its place, even when the disk fills at the
// start. Each append lands whole or not at all: after a failed or short write (a full
// disk) the temporary file is cut back to the end of the last whole append and put in
// place, and the failure kept with the system's reason; nothing further is written. A
// file deleted while it grows (its folder removed) is noticed at the next append and
// reported as a failure.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "export/export_file.h"

namespace glintdeck {

class RowFile {
  public:
    // Starts a new log for `path` (the target is replaced when the log ends). nullptr with
    // `failure` set when it cannot be started.
    static std::unique_ptr<RowFile> create(const std::string& path, Outcome& failure);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // False once the file has failed (this append or an earlier one).
    bool append(std::string_view rows);
    // Flushes to the disk, closes and puts the file in place; a failure here is kept like
    // an append's.
    void finish();

    // Any thread: the writer's thread may still be appending while another polls this.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Only on the writer's thread, or once it is done (joined) with the file.
    const Outcome& failure() const { return failure_; }
    const std::string& path() const { return path_; }

  private:
    RowFile(int fd, std::string path, std::string temporary, std::string final_path)
        : fd_(fd),
          path_(std::move(path)),
          temporary_(std::move(temporary)),
          final_path_(std::move(final_path)) {}
    void fail(int error_number, std::string detail = {});
    // Closes the file after a failure, keeping its last whole append where it can.
    void stop_writing(int error_number);
    bool deleted() const;
    // Makes the whole appends durable and renames them over the target; errno or 0.
    int put_in_place();

    int fd_;
    std::string path_;        // as the user named it
    std::string temporary_;   // where the rows grow
    std::string final_path_;  // what the rename replaces (the end of the target's links)
    long long size_ = 0;      // bytes of whole appends
    Outcome failure_;
    // Set (release) once failure_ holds its final value, so that a reader that sees it
    // set (acquire) also sees the failure; failure_ itself is never read concurrently.
    std::atomic<bool> failed_{false};
};

// The failure of a log whose file was deleted while it grew.
inline constexpr const char* kLogFileDeleted =
    "the file was deleted while it was written (its folder removed?)";

}  // namespace glintdeck
