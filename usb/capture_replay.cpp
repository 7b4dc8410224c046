#include "usb/capture_replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glintdeck {
namespace {

// Offset of the sequence number in the request packet and in the response frame.
constexpr int kSequenceOffset = 6;
constexpr int kSequenceEnd = kSequenceOffset + 2;
// A session of hours is tens of megabytes; anything near this is not a capture of ours.
constexpr size_t kMaxCaptureBytes = size_t{1} << 30;
constexpr size_t kReadChunk = 64 * 1024;

std::string too_large() {
    return "too large for a capture (over " + std::to_string(kMaxCaptureBytes >> 20) + " MiB)";
}

// Room for `size` bytes, never more than the limit allows: doubling as a vector would,
// capped, so that a stream without end stops at the limit instead of far past it.
void make_room(std::vector<uint8_t>& bytes, size_t size) {
    if (size <= bytes.capacity()) return;
    bytes.reserve(std::min(std::max(size, bytes.capacity() * 2), kMaxCaptureBytes + 1));
}

// Reads the capture in chunks to its end, parsing as it goes: the file header first, then
// every record as soon as it is whole, so that a file that is no capture is refused after
// its first bytes. The end is found by reading, not from the size the file claims, so
// that a pipe (a capture decompressed on the fly) works too.
bool read_capture(std::FILE* file, std::vector<uint8_t>& bytes, std::vector<CaptureRecord>& records,
                  std::string& error) {
    struct stat info {};
    size_t regular_size = 0;  // 0: not a regular file, or an empty one
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > kMaxCaptureBytes) {
            error = too_large();
            return false;
        }
        regular_size = static_cast<size_t>(info.st_size);
    }
    CaptureParser parser;
    for (;;) {
        const size_t at = bytes.size();
        if (at > kMaxCaptureBytes) {
            error = too_large();
            return false;
        }
        // Once the first chunk has passed as a capture, room for the whole of a regular
        // file at once (+1: the read that finds its end), so it is never copied to grow.
        if (at > kPcapFileHeaderSize && regular_size != 0) {
            bytes.reserve(regular_size + 1);
            regular_size = 0;
        }
        // One byte past the limit at most: reading it says the file is too large.
        const size_t want =
            std::min(at == 0 ? kPcapFileHeaderSize : kReadChunk, kMaxCaptureBytes + 1 - at);
        make_room(bytes, at + want);
        bytes.resize(at + want);
        const size_t n = std::fread(bytes.data() + at, 1, want, file);
        bytes.resize(at + n);
        if (!parser.feed(bytes, records, error)) return false;
        if (n == want) continue;
        if (std::ferror(file)) {
            error = std::string("cannot read the capture: ") + std::strerror(errno);
            return false;
        }
        return parser.finish(bytes, error);
    }
}

bool holds_exchanges(const std::vector<CaptureRecord>& records, std::string& error) {
    if (!records.empty()) return true;
    error = "holds no exchanges (no bulk transfers of the instrument's pipes)";
    return false;
}

}  // namespace

std::unique_ptr<CaptureReplay> CaptureReplay::open(const std::string& path, Clock& clock,
                                                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot open the capture: " + std::strerror(errno);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::vector<CaptureRecord> records;
    const bool read = read_capture(file, bytes, records, error);
    std::fclose(file);
    if (!read || !holds_exchanges(records, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return std::unique_ptr<CaptureReplay>(
        new CaptureReplay(std::move(bytes), std::move(records), clock));
}

std::unique_ptr<CaptureReplay> CaptureReplay::from_bytes(std::vector<uint8_t> bytes, Clock& clock,
                                                         std::string& error) {
    std::vector<CaptureRecord> records;
    if (!parse_capture(bytes, records, error) || !holds_exchanges(records, error)) return nullptr;
    return std::unique_ptr<CaptureReplay>(
        new CaptureReplay(std::move(bytes), std::move(records), clock));
}

CaptureReplay::CaptureReplay(std::vector<uint8_t> bytes, std::vector<CaptureRecord> records,
                             Clock& clock)
    : bytes_(std::move(bytes)), records_(std::move(records)), clock_(clock) {}

int CaptureReplay::pipe_write(int, const uint8_t* buffer, int length, int) {
    if (next_ == records_.size() || !buffer || length <= 0) return 0;
    // A recorded write at this point is used up with the write, so that writes and reads
    // stay paired as they were; its bytes do not matter.
    if (!records_[next_].is_read) ++next_;
    sequence_pending_ = length >= kSequenceEnd;
    if (sequence_pending_) std::memcpy(sequence_, buffer + kSequenceOffset, 2);
    return length;
}

int CaptureReplay::pipe_read(int, uint8_t* buffer, int length, int timeout_ms) {
    while (next_ < records_.size() && !records_[next_].is_read) ++next_;
    if (next_ == records_.size() || !buffer || length <= 0) return 0;
    const CaptureRecord& record = records_[next_++];
    if (record.status == kStatusTimedOut && timeout_ms > 0) {
        clock_.sleep_ms(static_cast<uint32_t>(timeout_ms));
    }
    const int n = static_cast<int>(std::min(record.data_size, static_cast<uint32_t>(length)));
    std::memcpy(buffer, bytes_.data() + record.data_offset, static_cast<size_t>(n));
    if (sequence_pending_ && n >= kSequenceEnd) {
        std::memcpy(buffer + kSequenceOffset, sequence_, 2);
    }
    sequence_pending_ = false;
    return n;
}

}  // namespace glintdeck
