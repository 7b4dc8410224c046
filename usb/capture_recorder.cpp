#include "usb/capture_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace glintdeck {
namespace {

// Room for the largest record (its headers and kMaxRecordData bytes) and then some.
constexpr size_t kBufferSize = 128 * 1024;
static_assert(kBufferSize >= kRecordHeadersSize + kMaxRecordData);
// Records reach the disk at least this often, so that a capture of a session that ends
// badly is still worth reading.
constexpr uint32_t kFlushIntervalMs = 1000;

int64_t wall_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The records of `buffer` that lie whole within its first `written` bytes: their number
// and their length. The buffer holds whole records only, each led by its pcap header.
std::pair<uint64_t, size_t> whole_records(const uint8_t* buffer, size_t size, size_t written) {
    uint64_t count = 0;
    size_t at = 0;
    while (at + kPcapRecordHeaderSize <= size) {
        const size_t next = at + kPcapRecordHeaderSize + get32(buffer + at + 8);
        if (next > written) break;
        at = next;
        ++count;
    }
    return {count, at};
}

}  // namespace

std::unique_ptr<CaptureRecorder> CaptureRecorder::open(const std::string& path, UsbPipes& inner,
                                                       Clock& clock, std::string& error,
                                                       std::FILE* diagnostics,
                                                       CaptureWriteCall write_call) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": cannot create the capture: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CaptureRecorder> recorder(
        new CaptureRecorder(fd, path, inner, clock, diagnostics, write_call));
    std::array<uint8_t, kPcapFileHeaderSize> header{};
    encode_file_header(header);
    recorder->append(header.data(), header.size());
    if (!recorder->flush()) {
        error = path + ": cannot write the capture: " + std::strerror(errno);
        return nullptr;
    }
    return recorder;
}

CaptureRecorder::CaptureRecorder(int fd, std::string path, UsbPipes& inner, Clock& clock,
                                 std::FILE* diagnostics, CaptureWriteCall write_call)
    : fd_(fd),
      path_(std::move(path)),
      inner_(inner),
      clock_(clock),
      diagnostics_(diagnostics),
      write_call_(write_call ? write_call : ::write),
      buffer_(new uint8_t[kBufferSize]) {
    start_wall_us_ = wall_clock_us();
    start_tick_ = last_flush_tick_ = clock_.tick_ms();
}

CaptureRecorder::~CaptureRecorder() {
    finish();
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
    if (fd_ < 0) return;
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
    if (buffered_ + headers_.size() + event.captured > kBufferSize && !flush()) return;
    append(headers_.data(), headers_.size());
    if (event.captured > 0) append(data, event.captured);
    ++records_buffered_;
    if (tick - last_flush_tick_ >= kFlushIntervalMs) {
        last_flush_tick_ = tick;
        flush();
    }
}

void CaptureRecorder::append(const uint8_t* data, size_t size) {
    std::memcpy(buffer_.get() + buffered_, data, size);
    buffered_ += size;
}

// Writes the buffer out. When the file takes only part of it, the file is cut back to the
// last record that went in whole and the recording ends there.
bool CaptureRecorder::flush() {
    if (fd_ < 0) return false;
    size_t done = 0;
    int error_number = 0;
    while (done < buffered_) {
        const ssize_t n = write_call_(fd_, buffer_.get() + done, buffered_ - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_number = n < 0 ? errno : ENOSPC;  // a write of nothing: no room
            break;
        }
    }
    if (done == buffered_) {
        file_size_ += done;
        records_written_ += records_buffered_;
        buffered_ = 0;
        records_buffered_ = 0;
        return true;
    }
    // The file header is the buffer's first content until it is written, and no record.
    const auto [count, whole] = file_size_ == 0 ? std::pair<uint64_t, size_t>{0, 0}
                                                : whole_records(buffer_.get(), buffered_, done);
    if (ftruncate(fd_, static_cast<off_t>(file_size_ + whole)) == 0) records_written_ += count;
    fail(error_number, "cannot write the capture");
    errno = error_number;
    return false;
}

bool CaptureRecorder::finish() {
    if (fd_ < 0) return !failed();
    if (!flush()) return false;
    // A pipe or a terminal cannot be synced, and has nothing to lose that way.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno, "cannot write the capture");
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

void CaptureRecorder::fail(int error_number, const char* what) {
    recording_error_ = path_ + ": " + what + ": " + std::strerror(error_number) +
                       "; the recording stopped after " + std::to_string(records_written_) +
                       " whole records";
    ::close(fd_);
    fd_ = -1;
    buffered_ = 0;
    // Said once, here, whoever finds out later.
    if (diagnostics_ && file_size_ > 0)
        std::fprintf(diagnostics_, "glintdeck: %s\n", recording_error_.c_str());
    failed_.store(true, std::memory_order_release);
}

}  // namespace glintdeck
