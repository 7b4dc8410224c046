#include "usb/capture_recorder.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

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

constexpr const char* kDeleted = "the file was deleted while it was written (its folder removed?)";

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the capture lands: the file at the end of the target's links when it exists, else
// the target itself. Empty, with errno set, for a target that is not a regular file.
std::string final_target(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? path : std::string();
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EOPNOTSUPP;
        return {};
    }
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A new file ".<name>.<6 letters>" beside `final_path`, with its permission bits when it
// exists (0666 less the umask otherwise).
int create_temporary(const std::string& final_path, std::string& temporary) {
    struct stat st;
    const mode_t mode = ::stat(final_path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
    const size_t slash = final_path.rfind('/');
    const std::string name = final_path.substr(slash == std::string::npos ? 0 : slash + 1);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder_of(final_path) + "/." + name.substr(0, 200) + ".";
        for (int i = 0; i < 6; ++i) temporary += kLetters[pick(random)];
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (::fchmod(fd, mode) != 0) {
                // The umask's bits stay; the capture is still whole.
            }
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::unique_ptr<CaptureRecorder> CaptureRecorder::open(const std::string& path, UsbPipes& inner,
                                                       Clock& clock, std::string& error,
                                                       std::FILE* diagnostics,
                                                       CaptureWriteCall write_call) {
    const bool in_place = path == "-";
    std::string final_path;
    std::string temporary;
    int fd = -1;
    if (in_place) {
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else if (final_path = final_target(path); final_path.empty()) {
        error = path + ": cannot record into it: " + std::strerror(errno) +
                (errno == EOPNOTSUPP ? " (not a regular file; --record - writes to standard output)"
                                     : "");
        return nullptr;
    } else {
        fd = create_temporary(final_path, temporary);
    }
    if (fd < 0) {
        error = path + ": cannot create the capture: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CaptureRecorder> recorder(
        new CaptureRecorder(fd, path, inner, clock, diagnostics, write_call));
    recorder->temporary_ = std::move(temporary);
    recorder->final_path_ = std::move(final_path);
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
    if (file_deleted()) {
        fail(ENOENT, kDeleted);
        errno = ENOENT;
        return false;
    }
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

bool CaptureRecorder::file_deleted() const {
    struct stat st;
    return !temporary_.empty() && ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

int CaptureRecorder::close_file(bool keep) {
    ::close(fd_);
    fd_ = -1;
    if (temporary_.empty()) return 0;
    int error = 0;
    if (keep && file_size_ > 0 && ::rename(temporary_.c_str(), final_path_.c_str()) != 0)
        error = errno;
    if (!keep || file_size_ == 0 || error != 0) ::unlink(temporary_.c_str());
    temporary_.clear();
    return error;
}

bool CaptureRecorder::finish() {
    if (fd_ < 0) return !failed();
    if (!flush()) return false;
    // A pipe or a terminal cannot be synced, and has nothing to lose that way.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno, "cannot write the capture");
        return false;
    }
    if (const int error = close_file(true); error != 0) {
        fail(error, error == ENOENT ? kDeleted : "cannot put the capture in place");
        return false;
    }
    return true;
}

void CaptureRecorder::fail(int error_number, const char* what) {
    recording_error_ = path_ + ": " + what;
    if (error_number != ENOENT || std::strcmp(what, kDeleted) != 0)
        recording_error_ += std::string(": ") + std::strerror(error_number);
    recording_error_ +=
        "; the recording stopped after " + std::to_string(records_written_) + " whole records";
    const bool had_capture = file_size_ > 0;
    // What is whole takes the target's place, unless the file is gone with its folder.
    if (fd_ >= 0) close_file(std::strcmp(what, kDeleted) != 0);
    buffered_ = 0;
    // Said once, here, whoever finds out later.
    if (diagnostics_ && had_capture)
        std::fprintf(diagnostics_, "glintdeck: %s\n", recording_error_.c_str());
    failed_.store(true, std::memory_order_release);
}

}  // namespace glintdeck
