#pragma once
// Records every pipe call of a session into a capture file (see capture_format.h) while
// passing it on to the real back end. Runs on the link thread, the only caller of the
// pipes; nothing is allocated per call, and records go out through a buffered file.
//
// A failure to write the file (a full disk) ends the recording, never the session: the
// calls keep passing through and recording_error() says what happened.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/capture_format.h"

namespace glintdeck {

class CaptureRecorder final : public UsbPipes {
  public:
    // nullptr, with `error` set to one line naming the file, when it cannot be created.
    static std::unique_ptr<CaptureRecorder> open(const std::string& path, UsbPipes& inner,
                                                 Clock& clock, std::string& error);
    ~CaptureRecorder() override;
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    // Empty while the recording is intact.
    const std::string& recording_error() const { return recording_error_; }

  private:
    CaptureRecorder(std::FILE* file, std::string path, UsbPipes& inner, Clock& clock);
    void write_record(uint8_t type, uint8_t endpoint, int32_t status, int length,
                      const uint8_t* data, int captured, uint32_t tick);
    void fail(const char* what);

    // All members belong to the link thread.
    std::FILE* file_;
    const std::string path_;
    UsbPipes& inner_;
    Clock& clock_;
    std::unique_ptr<char[]> file_buffer_;
    std::array<uint8_t, kRecordHeadersSize> headers_{};
    uint64_t next_id_ = 1;
    // Stamps are wall-clock time at the start plus ticks since, so that they agree with the
    // durations the link measured.
    int64_t start_wall_us_ = 0;
    uint32_t start_tick_ = 0;
    uint32_t last_flush_tick_ = 0;
    std::string recording_error_;
};

}  // namespace glintdeck
