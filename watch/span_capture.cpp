#include "watch/span_capture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "export/safe_file.h"
#include "history/screen_history.h"
#include "link/link_protocol.h"
#include "link/request_packet.h"
#include "sim/state_record_encoder.h"
#include "sim/wire_format.h"
#include "usb/capture_format.h"

namespace glintdeck {

namespace {

constexpr uint8_t kStateBlock = 9;

class CaptureBytes {
  public:
    CaptureBytes() : bytes_(kPcapFileHeaderSize) {
        encode_file_header(
            std::span<uint8_t, kPcapFileHeaderSize>(bytes_.data(), kPcapFileHeaderSize));
    }
    // A request and the frame that answered it, read in the link's pieces.
    void exchange(uint8_t command, const uint8_t* frame, int length, int64_t read_us) {
        uint8_t packet[kRequestSize];
        fill_request_packet(packet, command, 0, 0);
        record(kEventSubmit, kWritePipe, read_us - kSleepBeforeReadMs * 1000, packet, kRequestSize);
        const int piece = std::min(length, kFramePiece);
        record(kEventComplete, kEndpointDirectionIn | kReadPipe, read_us, frame, piece);
        if (length > piece)
            record(kEventComplete, kEndpointDirectionIn | kReadPipe, read_us, frame + piece,
                   length - piece);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    void record(uint8_t type, uint8_t endpoint, int64_t stamp_us, const uint8_t* data, int length) {
        UsbmonEvent event;
        event.id = id_++;
        event.type = type;
        event.endpoint = endpoint;
        event.seconds = stamp_us / 1000000;
        event.microseconds = static_cast<int32_t>(stamp_us % 1000000);
        event.status = kStatusComplete;
        event.length = static_cast<uint32_t>(length);
        event.captured = static_cast<uint32_t>(length);
        std::array<uint8_t, kRecordHeadersSize> headers{};
        encode_record_headers(event, headers);
        bytes_.insert(bytes_.end(), headers.begin(), headers.end());
        bytes_.insert(bytes_.end(), data, data + length);
    }
    std::vector<uint8_t> bytes_;
    uint64_t id_ = 1;
};

}  // namespace

Outcome write_span_capture(ScreenHistory& history, uint64_t first, uint64_t last,
                           const std::string& path) {
    StateRecord settings;
    if (!history.redraw_aside(first, RgbSurface{nullptr, 0}, &settings))
        return Outcome::failure(path + ": the history no longer holds that span");
    uint8_t record[kStateRecordSize];
    sim::encode_state_record(settings, record);
    std::vector<uint8_t> lead(UsbLink::kRxBufferSize);
    const int lead_length =
        sim::write_frame(lead.data(), static_cast<int>(lead.size()), kKindSynchronising,
                         kStateBlock, record, kStateRecordSize, 0);
    CaptureBytes capture;
    const int64_t first_us = history.frame_time_us(first);
    capture.exchange(kGreetCommand, lead.data(), lead_length,
                     first_us - 2 * kSleepBeforeReadMs * 1000);
    auto exchange = std::make_unique<Exchange>();
    for (uint64_t index = first; index <= last; ++index) {
        if (!history.ring().read(index, *exchange))
            return Outcome::failure(path + ": the history no longer holds that span");
        capture.exchange(kPollCommand, exchange->frame, exchange->length,
                         history.frame_time_us(index));
    }
    const Outcome written = write_file_safely(path, capture.bytes());
    if (written.ok()) return {};
    return Outcome::failure(path + ": " + written.reason(), written.error_number());
}

}  // namespace glintdeck
