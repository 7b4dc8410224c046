#pragma once
// Records every pipe call of a session into a capture file (see capture_format.h) while
// passing it on to the real back end. Runs on the link thread, the only caller of the
// pipes; nothing is allocated per call. Records gather in a buffer of whole records that
// goes to the file at least once a second.
//
// The records go to a temporary file beside the target, which replaces the target when the
// recording ends: an existing capture is kept until a whole new one takes its place. The
// path "-" writes to standard output as the records come, for a reader that follows them
// (a pipe); a target that exists but is not a regular file (a FIFO, a device) is refused at
// open, so that nothing blocks on a reader that never comes.
//
// A failure to write the file (a full disk) ends the recording, never the session: the
// file is cut back to its last whole record and put in place, so that it stays a valid
// capture that replays, the reason is said once on `diagnostics`, and the calls keep
// passing through. A file deleted while it grows (its folder removed) is noticed at the
// next write and ends the recording the same way, with nothing left to put in place.

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/capture_format.h"

namespace glintdeck {

// write(2) as the recorder calls it; tests put in one that fails the way a full disk does.
using CaptureWriteCall = ssize_t (*)(int fd, const void* data, size_t size);

class CaptureRecorder final : public UsbPipes {
  public:
    // nullptr, with `error` set to one line naming the file, when it cannot be created or
    // its header cannot be written.
    static std::unique_ptr<CaptureRecorder> open(const std::string& path, UsbPipes& inner,
                                                 Clock& clock, std::string& error,
                                                 std::FILE* diagnostics = stderr,
                                                 CaptureWriteCall write_call = nullptr);
    ~CaptureRecorder() override;
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    // Writes what is buffered, makes it durable and closes the file; true when every
    // record reached it. Call once no pipe call runs (the destructor calls it too).
    bool finish();

    // Any thread: raised (release) once the recording has stopped short.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Empty while the recording is intact; read it on another thread only after failed().
    const std::string& recording_error() const { return recording_error_; }

  private:
    CaptureRecorder(int fd, std::string path, UsbPipes& inner, Clock& clock, std::FILE* diagnostics,
                    CaptureWriteCall write_call);
    // Closes the file; a temporary one is renamed over the target when it holds a
    // capture and `keep`, else removed. errno of the rename, or 0.
    int close_file(bool keep);
    bool file_deleted() const;
    void write_record(uint8_t type, uint8_t endpoint, int32_t status, int length,
                      const uint8_t* data, int captured, uint32_t tick);
    void append(const uint8_t* data, size_t size);
    bool flush();
    void fail(int error_number, const char* what);

    // All members belong to the link thread (to the owner once the link has stopped), except
    // failed_.
    int fd_;
    const std::string path_;
    std::string temporary_;   // where the records grow; empty when written in place
    std::string final_path_;  // what the temporary file replaces
    UsbPipes& inner_;
    Clock& clock_;
    std::FILE* diagnostics_;
    CaptureWriteCall write_call_;
    std::unique_ptr<uint8_t[]> buffer_;  // whole records only, never a part of one
    size_t buffered_ = 0;
    uint64_t file_size_ = 0;  // bytes known to be in the file
    uint64_t records_written_ = 0;
    uint64_t records_buffered_ = 0;
    std::array<uint8_t, kRecordHeadersSize> headers_{};
    uint64_t next_id_ = 1;
    // Stamps are wall-clock time at the start plus ticks since, so that they agree with the
    // durations the link measured.
    int64_t start_wall_us_ = 0;
    uint32_t start_tick_ = 0;
    uint32_t last_flush_tick_ = 0;
    std::string recording_error_;  // written once, before failed_ is raised
    std::atomic<bool> failed_{false};
};

}  // namespace glintdeck
