/*
 * Builds a usbmon-style pcap capture in memory: the constructor lays down the file header, then
 * each exchange appends one write submission and one or two read completions to the same growing
 * buffer, so calls must come in the order the capture is to show.
 */
#include "history/capture_bytes.h"

#include <algorithm>
#include <array>
#include <span>

#include "link/link_protocol.h"
#include "link/request_packet.h"
#include "link/usb_pipes.h"
#include "usb/capture_format.h"

namespace glintdeck {

CaptureBytes::CaptureBytes() : bytes_(kPcapFileHeaderSize) {
    encode_file_header(std::span<uint8_t, kPcapFileHeaderSize>(bytes_.data(), kPcapFileHeaderSize));
}

void CaptureBytes::exchange(uint8_t command, const uint8_t* frame, int length, int64_t read_us) {
    // The request went out before the link's wait; the sequence is the replay's to set.
    uint8_t packet[kRequestSize];
    fill_request_packet(packet, command, 0, 0);
    record(kEventSubmit, kWritePipe, read_us - kSleepBeforeReadMs * 1000, packet, kRequestSize);
    const int piece = std::min(length, kFramePiece);
    // The first read holds at most kFramePiece bytes and a second takes all the rest, so a frame
    // of kFramePiece + 10 bytes gives a 10-byte second record; an empty frame still leaves one
    // record without data.
    record(kEventComplete, kEndpointDirectionIn | kReadPipe, read_us, frame, piece);
    if (length > piece)
        record(kEventComplete, kEndpointDirectionIn | kReadPipe, read_us, frame + piece,
               length - piece);
}

void CaptureBytes::record(uint8_t type, uint8_t endpoint, int64_t stamp_us, const uint8_t* data,
                          int length) {
    UsbmonEvent event;
    event.id = id_++;
    event.type = type;
    event.endpoint = endpoint;
    // Whole seconds and the remainder are stored apart: 2500000 becomes 2 s and 500000 us.
    event.seconds = stamp_us / 1000000;
    event.microseconds = static_cast<int32_t>(stamp_us % 1000000);
    event.status = kStatusComplete;
    event.length = static_cast<uint32_t>(length);
    // Equal to length because the payload is appended whole, never cut short.
    event.captured = static_cast<uint32_t>(length);
    std::array<uint8_t, kRecordHeadersSize> headers{};
    encode_record_headers(event, headers);
    bytes_.insert(bytes_.end(), headers.begin(), headers.end());
    bytes_.insert(bytes_.end(), data, data + length);
}

}  // namespace glintdeck
