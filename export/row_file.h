#pragma once
// A file that grows by whole rows, for logs that run for hours. Each append lands whole or
// not at all: after a failed or short write (a full disk) the file is cut back to the end
// of the last whole append, closed, and the failure kept with the system's reason. The
// rows already written stay intact; nothing further is written.

#include <memory>
#include <string>
#include <string_view>

#include "export/export_file.h"

namespace glintdeck {

class RowFile {
  public:
    // Creates `path` afresh (an existing regular file is replaced by the new log). nullptr
    // with `failure` set when it cannot be created.
    static std::unique_ptr<RowFile> create(const std::string& path, Outcome& failure);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // False once the file has failed (this append or an earlier one).
    bool append(std::string_view rows);
    // Flushes to the disk and closes; a failure here is kept like an append's.
    void finish();

    bool failed() const { return !failure_.ok(); }
    const Outcome& failure() const { return failure_; }
    const std::string& path() const { return path_; }

  private:
    RowFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void fail(int error_number);

    int fd_;
    std::string path_;
    long long size_ = 0;  // bytes of whole appends
    Outcome failure_;
};

}  // namespace glintdeck
