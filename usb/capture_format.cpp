/*
 * Writes and reads the bytes of a USB capture, placing each field by explicit offset and byte
 * order rather than through structs. The encoders fill fixed-size header buffers, and the data
 * bytes are left to their caller. The parser goes the other way: feed checks the file header once,
 * then steps from record to record, and finish judges what remains when the file has ended.
 * Between feeds it holds only its position and limits, so the caller passes the bytes from the
 * file's start each time.
 */
#include "usb/capture_format.h"

#include <cstdio>

namespace glintdeck {
namespace {

// The longest record accepted from a capture made elsewhere: tcpdump's default snap length.
constexpr uint32_t kMaxRecordSize = 262144;

// What get32 yields when the file's magic was written in big-endian order.
constexpr uint32_t kPcapMagicSwapped = 0xD4C3B2A1;
constexpr uint32_t kPcapNanosecondMagic = 0xA1B23C4D;
constexpr uint32_t kPcapngMagic = 0x0A0D0D0A;

// Shifts rather than a memory copy, so the bytes come out little-endian on any host.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// usbmon header offsets.
constexpr size_t kUmType = 8, kUmTransferType = 9, kUmEndpoint = 10, kUmDevice = 11, kUmBus = 12,
                 kUmSetupFlag = 14, kUmDataFlag = 15, kUmSeconds = 16, kUmMicroseconds = 24,
                 kUmStatus = 28, kUmLength = 32, kUmCaptured = 36;

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // A longer message is cut to 159 characters and still terminated.
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

bool check_file_header(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < kPcapFileHeaderSize) {
        error =
            format("truncated file header (%zu of %zu bytes)", bytes.size(), kPcapFileHeaderSize);
        return false;
    }
    const uint32_t magic = get32(bytes.data());
    if (magic != kPcapMagic) {
        if (magic == kPcapMagicSwapped)
            error = "big-endian pcap is not supported; only little-endian captures replay";
        else if (magic == kPcapNanosecondMagic)
            error = "nanosecond pcap is not supported; only microsecond captures replay";
        else if (magic == kPcapngMagic)
            error = "pcapng is not supported; save the capture as pcap";
        else
            error = format("not a pcap capture (magic %08x)", magic);
        return false;
    }
    const uint16_t major = get16(bytes.data() + 4);
    const uint16_t minor = get16(bytes.data() + 6);
    // Only the major version decides; any minor version is accepted.
    if (major != kPcapVersionMajor) {
        error = format("unsupported pcap version %u.%u", major, minor);
        return false;
    }
    const uint32_t link_type = get32(bytes.data() + 20);
    if (link_type != kLinkTypeUsbLinuxMmapped) {
        error = format("link type %u is not USB Linux memory-mapped (%u)", link_type,
                       kLinkTypeUsbLinuxMmapped);
        return false;
    }
    return true;
}

}  // namespace

void encode_file_header(std::span<uint8_t, kPcapFileHeaderSize> out) {
    uint8_t* p = out.data();
    put32(p, kPcapMagic);
    put16(p + 4, kPcapVersionMajor);
    put16(p + 6, kPcapVersionMinor);
    put32(p + 8, 0);   // time zone: UTC
    put32(p + 12, 0);  // timestamp accuracy
    put32(p + 16, kCaptureSnapLength);
    put32(p + 20, kLinkTypeUsbLinuxMmapped);
}

// event.captured must not exceed kMaxRecordData, or the record outgrows the snap length in the
// file header and feed refuses it. With 100 data bytes, record_size is 164.
void encode_record_headers(const UsbmonEvent& event, std::span<uint8_t, kRecordHeadersSize> out) {
    uint8_t* p = out.data();
    const uint32_t record_size = static_cast<uint32_t>(kUsbmonHeaderSize) + event.captured;
    put32(p, static_cast<uint32_t>(event.seconds));
    put32(p + 4, static_cast<uint32_t>(event.microseconds));
    // Included and original length are equal: the record is declared uncut. The pcap header has 32
    // bits for the seconds, the usbmon header 64.
    put32(p + 8, record_size);
    put32(p + 12, record_size);

    // The fields below cover bytes 0 to 39 without a gap and the loop zeroes the rest, so the
    // buffer need not be cleared beforehand.
    uint8_t* u = p + kPcapRecordHeaderSize;
    put64(u, event.id);
    u[kUmType] = event.type;
    u[kUmTransferType] = kTransferTypeBulk;
    u[kUmEndpoint] = event.endpoint;
    u[kUmDevice] = 1;
    put16(u + kUmBus, 1);
    u[kUmSetupFlag] = '-';  // no setup packet: not a control transfer
    // 0: data follow; otherwise usbmon's mark for data that are absent by direction.
    const bool in = (event.endpoint & kEndpointDirectionIn) != 0;
    u[kUmDataFlag] = event.captured > 0 ? 0 : (in ? '<' : '>');
    put64(u + kUmSeconds, static_cast<uint64_t>(event.seconds));
    put32(u + kUmMicroseconds, static_cast<uint32_t>(event.microseconds));
    put32(u + kUmStatus, static_cast<uint32_t>(event.status));
    put32(u + kUmLength, event.length);
    put32(u + kUmCaptured, event.captured);
    // Setup bytes, interval, start frame, transfer flags and descriptor count stay 0.
    for (size_t i = 40; i < kUsbmonHeaderSize; ++i) u[i] = 0;
}

// Appends to records without clearing them, and on failure leaves those found before the damage in
// place.
bool CaptureParser::feed(std::span<const uint8_t> bytes, std::vector<CaptureRecord>& records,
                         std::string& error) {
    if (!header_checked_) {
        if (bytes.size() < kPcapFileHeaderSize) return true;  // more to come
        if (!check_file_header(bytes, error)) return false;
        header_checked_ = true;
        snap_length_ = get32(bytes.data() + 16);
        // The smaller limit wins: a snap length of 65535 stands, one of 1000000 is held to 262144.
        max_record_ = snap_length_ < kMaxRecordSize ? snap_length_ : kMaxRecordSize;
    }
    // at_ never passes the end of the bytes, since it starts behind the checked file header and
    // moves only over whole records; the unsigned subtraction relies on this, and on later calls
    // never passing fewer bytes.
    for (; bytes.size() - at_ >= kPcapRecordHeaderSize; ++index_) {
        const size_t left = bytes.size() - at_;
        const uint8_t* header = bytes.data() + at_;
        const uint32_t included = get32(header + 8);
        const uint32_t original = get32(header + 12);
        // Judged from the record header alone, before waiting for the body, so a damaged length
        // fails at once instead of looking like a record still to come.
        if (included > max_record_ || original < included) {
            error = format("record %zu at byte %zu: absurd length %u (snap length %u)", index_, at_,
                           included, snap_length_);
            return false;
        }
        // at_ stays on this record, so the next feed reads its header again.
        if (included > left - kPcapRecordHeaderSize) return true;  // the rest is to come
        // Must precede the usbmon reads and the subtraction from included below, which would
        // otherwise wrap.
        if (included < kUsbmonHeaderSize) {
            error = format("record %zu at byte %zu: %u bytes, shorter than the usbmon header",
                           index_, at_, included);
            return false;
        }
        const uint8_t* usbmon = header + kPcapRecordHeaderSize;
        const uint32_t length = get32(usbmon + kUmLength);
        const uint32_t captured = get32(usbmon + kUmCaptured);
        // Fewer data bytes than the record has room for are accepted; the surplus is skipped with
        // the record.
        if (captured > included - kUsbmonHeaderSize) {
            error = format("record %zu at byte %zu: %u data bytes announced, %zu present", index_,
                           at_, captured, included - kUsbmonHeaderSize);
            return false;
        }
        const uint8_t type = usbmon[kUmType];
        const uint8_t endpoint = usbmon[kUmEndpoint];
        const bool in = (endpoint & kEndpointDirectionIn) != 0;
        const bool bulk = usbmon[kUmTransferType] == kTransferTypeBulk;
        if (bulk && type == kEventComplete && in) {
            // A completion's length is what was asked for, so 600 bytes captured for 512 asked is
            // refused.
            if (captured > length) {
                error = format("record %zu at byte %zu: read returned %u bytes of %u asked", index_,
                               at_, captured, length);
                return false;
            }
            // The offset counts from the start of the file: the first record begins at byte 24, so
            // its data begin at 104.
            records.push_back({true, static_cast<int32_t>(get32(usbmon + kUmStatus)),
                               static_cast<uint32_t>(at_ + kRecordHeadersSize), captured});
        } else if (bulk && type == kEventSubmit && !in) {
            records.push_back(
                {false, 0, static_cast<uint32_t>(at_ + kRecordHeadersSize), captured});
        }
        // Steps by the included length, not by captured: a first record of 164 bytes moves at_
        // from 24 to 204.
        at_ += kPcapRecordHeaderSize + included;
    }
    return true;
}

// Meant to follow a feed that returned true; it looks only at where that feed stopped. A file
// header with no records passes.
bool CaptureParser::finish(std::span<const uint8_t> bytes, std::string& error) const {
    if (!header_checked_) return check_file_header(bytes, error);  // says it is truncated
    if (at_ >= bytes.size()) return true;
    const size_t left = bytes.size() - at_;
    if (left < kPcapRecordHeaderSize) {
        error = format("record %zu at byte %zu: truncated record header", index_, at_);
        return false;
    }
    // The record header is whole, so feed can only have stopped for want of the body.
    error = format("record %zu at byte %zu: truncated (%u bytes announced, %zu present)", index_,
                   at_, get32(bytes.data() + at_ + 8), left - kPcapRecordHeaderSize);
    return false;
}

bool parse_capture(std::span<const uint8_t> bytes, std::vector<CaptureRecord>& records,
                   std::string& error) {
    records.clear();
    CaptureParser parser;
    // finish is skipped when feed fails, which keeps feed's reason in error.
    return parser.feed(bytes, records, error) && parser.finish(bytes, error);
}

}  // namespace glintdeck
