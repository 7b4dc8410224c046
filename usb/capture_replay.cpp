#include "usb/capture_replay.h"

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

// Read in chunks to the end rather than by the size the file claims, so that a pipe
// (a capture decompressed on the fly) works too.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot open the capture: " + std::strerror(errno);
        return false;
    }
    constexpr size_t kChunk = 64 * 1024;
    bool ok = true;
    for (;;) {
        if (bytes.size() > kMaxCaptureBytes) {
            error = path + ": too large for a capture (over " +
                    std::to_string(kMaxCaptureBytes >> 20) + " MiB)";
            ok = false;
            break;
        }
        const size_t at = bytes.size();
        bytes.resize(at + kChunk);
        const size_t n = std::fread(bytes.data() + at, 1, kChunk, file);
        bytes.resize(at + n);
        if (n == kChunk) continue;
        if (std::ferror(file)) {
            error = path + ": cannot read the capture: " + std::strerror(errno);
            ok = false;
        }
        break;
    }
    std::fclose(file);
    return ok;
}

}  // namespace

std::unique_ptr<CaptureReplay> CaptureReplay::open(const std::string& path, Clock& clock,
                                                   std::string& error) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, error)) return nullptr;
    auto replay = from_bytes(std::move(bytes), clock, error);
    if (!replay) error = path + ": " + error;
    return replay;
}

std::unique_ptr<CaptureReplay> CaptureReplay::from_bytes(std::vector<uint8_t> bytes, Clock& clock,
                                                         std::string& error) {
    std::vector<CaptureRecord> records;
    if (!parse_capture(bytes, records, error)) return nullptr;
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
