#pragma once
// The capture file of a pipe session: classic pcap (little-endian, microsecond stamps,
// version 2.4) with link type 220, the Linux usbmon memory-mapped header, so that
// Wireshark and tshark open it. Each pipe call is one record: a 64-byte usbmon header and
// the data. A write is an 'S' (submit) record on the OUT endpoint carrying the bytes sent;
// a read is a 'C' (complete) record on the IN endpoint whose length is the length asked
// for and whose data are the bytes that came, with a status that tells how the read ended.
//
// Encoding and parsing are pure functions over bytes, so that damaged files are tested
// and fuzzed without I/O.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glintdeck {

inline constexpr uint32_t kPcapMagic = 0xA1B2C3D4;  // written little-endian: d4 c3 b2 a1
inline constexpr uint16_t kPcapVersionMajor = 2;
inline constexpr uint16_t kPcapVersionMinor = 4;
inline constexpr uint32_t kCaptureSnapLength = 65535;
inline constexpr uint32_t kLinkTypeUsbLinuxMmapped = 220;

inline constexpr size_t kPcapFileHeaderSize = 24;
inline constexpr size_t kPcapRecordHeaderSize = 16;
inline constexpr size_t kUsbmonHeaderSize = 64;
inline constexpr size_t kRecordHeadersSize = kPcapRecordHeaderSize + kUsbmonHeaderSize;
// The most data one record carries within the snap length.
inline constexpr uint32_t kMaxRecordData = kCaptureSnapLength - kUsbmonHeaderSize;

inline constexpr uint8_t kEventSubmit = 'S';
inline constexpr uint8_t kEventComplete = 'C';
inline constexpr uint8_t kTransferTypeBulk = 3;
inline constexpr uint8_t kEndpointDirectionIn = 0x80;

// Read statuses, as the kernel would report them (negative errno values).
inline constexpr int32_t kStatusComplete = 0;
inline constexpr int32_t kStatusTimedOut = -110;  // -ETIMEDOUT: came short after 666 ms or more
inline constexpr int32_t kStatusNoDevice = -19;   // -ENODEV: came short sooner
// The link's boundary between a slow failure (timeout) and a fast one (no device).
inline constexpr uint32_t kSlowFailureMs = 666;

// One record's usbmon fields that vary.
struct UsbmonEvent {
    uint64_t id = 0;
    uint8_t type = kEventSubmit;
    uint8_t endpoint = 0;
    int64_t seconds = 0;
    int32_t microseconds = 0;
    int32_t status = 0;
    uint32_t length = 0;    // bytes asked for
    uint32_t captured = 0;  // bytes of data following the header
};

void encode_file_header(std::span<uint8_t, kPcapFileHeaderSize> out);
// The pcap record header and the usbmon header of one record, to be followed by
// event.captured bytes of data.
void encode_record_headers(const UsbmonEvent& event, std::span<uint8_t, kRecordHeadersSize> out);

// A record that replay acts on, pointing into the parsed bytes.
struct CaptureRecord {
    bool is_read = false;  // 'C' on an IN endpoint; otherwise an 'S' on an OUT endpoint
    int32_t status = 0;
    uint32_t data_offset = 0;
    uint32_t data_size = 0;
};

// Parses a capture while it is read, so that a file that is no capture, or is damaged
// early, is judged before the rest of it is read. Records other than bulk writes and read
// completions (as a capture of the real bus also holds) are passed over.
class CaptureParser {
  public:
    // `bytes` are the file's bytes read so far (each call's a prefix of the next's). Parses
    // the file header once it is there and every record that lies whole in them. False
    // with a one-line reason as soon as the bytes cannot begin a capture.
    bool feed(std::span<const uint8_t> bytes, std::vector<CaptureRecord>& records,
              std::string& error);
    // After the last feed with the whole file: false when it ended inside the file header
    // or a record.
    bool finish(std::span<const uint8_t> bytes, std::string& error) const;

  private:
    bool header_checked_ = false;
    uint32_t snap_length_ = 0;
    uint32_t max_record_ = 0;
    size_t at_ = kPcapFileHeaderSize;  // start of the first record not yet parsed
    size_t index_ = 1;                 // its number, counted from 1
};

// Parses a whole capture file. Returns false with a one-line reason when the file is not
// such a capture or is damaged anywhere.
bool parse_capture(std::span<const uint8_t> bytes, std::vector<CaptureRecord>& records,
                   std::string& error);

}  // namespace glintdeck
