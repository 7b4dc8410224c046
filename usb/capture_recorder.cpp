#include "usb/capture_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace glintdeck {
namespace {

constexpr size_t kFileBufferSize = 64 * 1024;
// Records reach the disk at least this often, so that a capture of a session that ends
// badly is still worth reading.
constexpr uint32_t kFlushIntervalMs = 1000;

int64_t wall_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::string describe_errno(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<CaptureRecorder> CaptureRecorder::open(const std::string& path, UsbPipes& inner,
                                                       Clock& clock, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = describe_errno(path, "cannot create the capture");
        return nullptr;
    }
    std::unique_ptr<CaptureRecorder> recorder(new CaptureRecorder(file, path, inner, clock));
    if (!recorder->recording_error_.empty()) {
        error = recorder->recording_error_;
        return nullptr;
    }
    return recorder;
}

CaptureRecorder::CaptureRecorder(std::FILE* file, std::string path, UsbPipes& inner, Clock& clock)
    : file_(file),
      path_(std::move(path)),
      inner_(inner),
      clock_(clock),
      file_buffer_(new char[kFileBufferSize]) {
    std::setvbuf(file_, file_buffer_.get(), _IOFBF, kFileBufferSize);
    start_wall_us_ = wall_clock_us();
    start_tick_ = last_flush_tick_ = clock_.tick_ms();
    std::array<uint8_t, kPcapFileHeaderSize> header{};
    encode_file_header(header);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
        std::fflush(file_) != 0) {
        fail("cannot write the capture");
    }
}

CaptureRecorder::~CaptureRecorder() {
    if (file_) std::fclose(file_);
}

int CaptureRecorder::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    const uint32_t start = clock_.tick_ms();
    const int written = inner_.pipe_write(pipe, buffer, length, timeout_ms);
    // A submission carries the bytes handed to the device, whatever came of them.
    const int captured = buffer ? std::max(length, 0) : 0;
    write_record(kEventSubmit, static_cast<uint8_t>(pipe & 0x7F), kStatusComplete, length, buffer,
                 captured, start);
    return written;
}

int CaptureRecorder::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    const uint32_t start = clock_.tick_ms();
    const int read =
        std::clamp(inner_.pipe_read(pipe, buffer, length, timeout_ms), 0, std::max(length, 0));
    const uint32_t end = clock_.tick_ms();
    int32_t status = kStatusComplete;
    if (read != length) status = end - start >= kSlowFailureMs ? kStatusTimedOut : kStatusNoDevice;
    write_record(kEventComplete, static_cast<uint8_t>(kEndpointDirectionIn | (pipe & 0x7F)), status,
                 length, buffer, buffer ? read : 0, end);
    return read;
}

void CaptureRecorder::write_record(uint8_t type, uint8_t endpoint, int32_t status, int length,
                                   const uint8_t* data, int captured, uint32_t tick) {
    if (!file_) return;
    const int64_t stamp_us = start_wall_us_ + static_cast<int64_t>(tick - start_tick_) * 1000;
    UsbmonEvent event;
    event.id = next_id_++;
    event.type = type;
    event.endpoint = endpoint;
    event.seconds = stamp_us / 1000000;
    event.microseconds = static_cast<int32_t>(stamp_us % 1000000);
    event.status = status;
    event.length = static_cast<uint32_t>(std::max(length, 0));
    event.captured = std::min(static_cast<uint32_t>(captured), kMaxRecordData);
    encode_record_headers(event, headers_);
    if (std::fwrite(headers_.data(), 1, headers_.size(), file_) != headers_.size() ||
        (event.captured > 0 && std::fwrite(data, 1, event.captured, file_) != event.captured)) {
        fail("cannot write the capture");
        return;
    }
    if (tick - last_flush_tick_ >= kFlushIntervalMs) {
        last_flush_tick_ = tick;
        if (std::fflush(file_) != 0) fail("cannot write the capture");
    }
}

void CaptureRecorder::fail(const char* what) {
    recording_error_ = describe_errno(path_, what);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace glintdeck
